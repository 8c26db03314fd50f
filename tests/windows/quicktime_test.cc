// The Windows QuickTime client calls: through the dispatcher of a loaded client, and
// harmless without one.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/quicktime_client.h"

namespace {

using korvalis::win32::kQuickTimeClientModule;

typedef int(__cdecl* CallsProc)(uint32_t*, void**);
typedef void(__cdecl* SetResultProc)(int32_t);

TEST(QuickTimeClient, WithoutTheClientAPixMapReleaseDoesNothing) {
  // The no-client case means something only while the module is absent from the process, so this
  // is asserted before either call is made.
  ASSERT_EQ(GetModuleHandleA(kQuickTimeClientModule), nullptr);
  quickdraw::PixMap record{};
  quickdraw::PixMap* pointer = &record;
  EXPECT_EQ(QTUnlockPixMap(&pointer), 0);
  EXPECT_EQ(korvalis::win32::QuickTimeDispatch(0x20001, nullptr), 0);
}

TEST(QuickTimeClient, APixMapReleaseCallsTheLoadedClientsDispatcher) {
  HMODULE client = LoadLibraryA(kQuickTimeClientModule);
  ASSERT_NE(client, nullptr) << "the stand-in client is built beside the tests";
  auto calls = reinterpret_cast<CallsProc>(
      reinterpret_cast<void*>(GetProcAddress(client, "FakeClientCalls")));
  auto setResult = reinterpret_cast<SetResultProc>(
      reinterpret_cast<void*>(GetProcAddress(client, "FakeClientSetResult")));
  ASSERT_NE(calls, nullptr);
  ASSERT_NE(setResult, nullptr);

  quickdraw::PixMap record{};
  quickdraw::PixMap* pointer = &record;
  uint32_t selector = 0;
  void* argument = nullptr;
  // The count lives in the client module and is never reset, so the checks compare against this
  // reading instead of a fixed number.
  const int before = calls(&selector, &argument);
  EXPECT_EQ(QTUnlockPixMap(&pointer), 0);
  EXPECT_EQ(calls(&selector, &argument), before + 1);
  EXPECT_EQ(selector, 0x1C0003u);
  // The dispatcher must get the handle itself, the address of the pointer, and not the address of
  // the record.
  EXPECT_EQ(argument, static_cast<void*>(&pointer));

  // Only the low 16 bits of the client's result are its error code.
  setResult(0x7FFF0000 | 0xFF9C);
  // The client returns 0x7FFFFF9C; its low half, 0xFF9C, read as a signed 16-bit value is -100,
  // while the untruncated result would be a large positive number.
  EXPECT_EQ(QTUnlockPixMap(&pointer), static_cast<int16_t>(0xFF9C));
  setResult(0);
  FreeLibrary(client);
}

}  // namespace
