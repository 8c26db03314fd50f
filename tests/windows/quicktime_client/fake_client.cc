// A stand-in for the QuickTime for Windows client: its dispatcher records each call
// and answers with a result the test chooses.
#include <cstdint>

namespace {
int gCalls = 0;
uint32_t gLastSelector = 0;
void* gLastArgument = nullptr;
int32_t gResult = 0;
}  // namespace

extern "C" __declspec(dllexport) int32_t __cdecl QTMLDispatch(uint32_t selector, void* argument) {
  ++gCalls;
  gLastSelector = selector;
  gLastArgument = argument;
  return gResult;
}

extern "C" __declspec(dllexport) int __cdecl FakeClientCalls(uint32_t* selector, void** argument) {
  *selector = gLastSelector;
  *argument = gLastArgument;
  return gCalls;
}

extern "C" __declspec(dllexport) void __cdecl FakeClientSetResult(int32_t result) {
  gResult = result;
}
