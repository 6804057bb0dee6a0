// The handle kit in the simulated Windows, which counts what is open: each owner gives its
// handle back at scope end, a moved-from or released owner gives nothing back, Close tells
// whether giving back worked, and a predefined registry root is never closed.
#include "platform/handles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

using namespace winapi;

class HandleKit : public test_support::MachineTest {
 protected:
  sim::Machine& Sim() { return machine.Machine(); }

  // Creates or empties the file and opens it without sharing, so a second open of the same name
  // would fail while the first is held. The handle is raw: the caller gives it to an owner or
  // closes it.
  HANDLE OpenFile(const std::string& name) {
    return CreateFileA(machine.Path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Adds up the four kinds of drawing object the owners cover. Device contexts are counted apart,
  // through AliveDeviceContexts. The tests compare the sum with fixed numbers, so it must be 0
  // when they begin.
  int AliveObjects() {
    const sim::Drawing& drawing = Sim().drawing;
    return drawing.Alive(sim::GdiKind::kPen) + drawing.Alive(sim::GdiKind::kBrush) +
           drawing.Alive(sim::GdiKind::kFont) + drawing.Alive(sim::GdiKind::kBitmap);
  }

  // The objects that SelectObject put into a device context, in the order it did.
  std::vector<HGDIOBJ> Selected() {
    std::vector<HGDIOBJ> objects;
    for (const sim::DrawCall& call : Sim().drawing.Log()) {
      if (call.kind == sim::DrawKind::kSelectObject) objects.push_back(call.object);
    }
    return objects;
  }
};

TEST_F(HandleKit, FilesAndSearchesAreClosedAtScopeEnd) {
  // The counts are compared with this start value, so handles that were open before the test do
  // not matter.
  const std::size_t before = Sim().files.OpenHandleCount();
  {
    const handles::FileHandle file(OpenFile("A.BIN"));
    ASSERT_TRUE(file.IsOpen());
    WIN32_FIND_DATAA entry{};
    const handles::FindHandle search(FindFirstFileA(machine.Path("*").c_str(), &entry));
    ASSERT_TRUE(search.IsOpen());
    EXPECT_EQ(Sim().files.OpenHandleCount(), before + 2);
  }
  EXPECT_EQ(Sim().files.OpenHandleCount(), before);
}

TEST_F(HandleKit, MovingHandsTheHandleOverAndCloseSaysWhetherItWorked) {
  const std::size_t before = Sim().files.OpenHandleCount();
  handles::FileHandle first(OpenFile("A.BIN"));
  // Kept to recognise the handle after it has changed owners, and to try it once more when it is
  // closed.
  const HANDLE raw = first.Get();
  handles::FileHandle second = std::move(first);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Get(), raw);
  handles::FileHandle third(OpenFile("B.BIN"));
  third = std::move(second);  // B.BIN is closed, A.BIN taken over
  // Two files were opened and one is left: the assignment closed B.BIN before taking A.BIN over.
  EXPECT_EQ(Sim().files.OpenHandleCount(), before + 1);
  EXPECT_TRUE(third.Close());
  EXPECT_FALSE(third.IsOpen());
  EXPECT_TRUE(third.Close()) << "nothing held, nothing to give back";
  EXPECT_EQ(Sim().files.OpenHandleCount(), before);
  // No file was opened since the handle was closed, so its value cannot have been given to another
  // one.
  EXPECT_FALSE(handles::FileHandle(raw).Close()) << "a handle that is no longer open";
}

TEST_F(HandleKit, ReleaseGivesTheHandleUpWithoutClosingIt) {
  const std::size_t before = Sim().files.OpenHandleCount();
  HANDLE raw = INVALID_HANDLE_VALUE;
  {
    handles::FileHandle file(OpenFile("A.BIN"));
    raw = file.Release();
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(Sim().files.OpenHandleCount(), before + 1);
  // After Release the test itself has to close the handle.
  EXPECT_TRUE(CloseHandle(raw));
}

TEST_F(HandleKit, KeysAreClosedButPredefinedRootsAreNot) {
  const std::size_t before = Sim().registry.OpenKeyCount();
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, machine.ScratchKeyPath().c_str(), 0, KEY_READ, &key),
              LONG(ERROR_SUCCESS));
    const handles::RegistryKey owned(key);
    EXPECT_EQ(Sim().registry.OpenKeyCount(), before + 1);
  }
  EXPECT_EQ(Sim().registry.OpenKeyCount(), before);
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    handles::RegistryKey owned(root);
    // Close reports success for a root although nothing is closed.
    EXPECT_TRUE(owned.Close());
  }
  HKEY key = nullptr;
  // Opening a key below HKEY_CURRENT_USER again shows that the root still works after its owner is
  // gone.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, machine.ScratchKeyPath().c_str(), 0, KEY_READ, &key),
            LONG(ERROR_SUCCESS));
  EXPECT_EQ(RegCloseKey(key), LONG(ERROR_SUCCESS));
}

TEST_F(HandleKit, DrawingObjectsAndDeviceContextsAreGivenBack) {
  const int contexts = Sim().drawing.AliveDeviceContexts();
  {
    const handles::WindowDc screen(nullptr);
    // Made from the screen's context and declared after it, so it is destroyed first.
    const handles::MemoryDc memory(screen.Get());
    const handles::Pen pen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
    const handles::Brush brush(CreateSolidBrush(RGB(4, 5, 6)));
    const handles::Font font(CreateFontA(8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    const handles::Bitmap bitmap(LoadBitmapA(nullptr, "logo"));
    ASSERT_TRUE(bitmap.IsOpen());
    EXPECT_EQ(AliveObjects(), 4);
    // The two are the screen's context and the memory one.
    EXPECT_EQ(Sim().drawing.AliveDeviceContexts(), contexts + 2);
  }
  EXPECT_EQ(AliveObjects(), 0);
  EXPECT_EQ(Sim().drawing.AliveDeviceContexts(), contexts);
}

TEST_F(HandleKit, ASelectionPutsThePreviousObjectBackBeforeItsObjectIsDeleted) {
  const handles::WindowDc dc(nullptr);
  const handles::Font first(CreateFontA(8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "First"));
  // Keeps what the context held at first, so that it can be put back before the first font is
  // deleted.
  const HGDIOBJ original = SelectObject(dc.Get(), first.Get());
  {
    const handles::Font second(CreateFontA(9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Second"));
    // Declared after the second font, so it is destroyed first and puts the first font back while
    // the second still exists. In the other order the font would be deleted while selected.
    const handles::Selection selected(dc.Get(), second.Get());
    EXPECT_TRUE(selected.IsOpen());
  }
  EXPECT_EQ(AliveObjects(), 1) << "the second font was selected out, so it could be deleted";
  const std::vector<HGDIOBJ> selected = Selected();
  // The three are the first font, the second font and the first font again, put back by the
  // Selection. The log is read before the last SelectObject of the test, which would add a fourth.
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(selected[2], AsGdiObject(first.Get()));
  SelectObject(dc.Get(), original);
}

TEST_F(HandleKit, ComReferencesAreReleased) {
  CoInitialize(nullptr);
  {
    // The inner block ends both references before the count is checked again.
    handles::ComReference<IShellLinkA> link;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               link.Out()),
              S_OK);
    handles::ComReference<IPersistFile> file;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, file.Out()), S_OK);
    // The interface from QueryInterface counts beside the first one, so both owners must release
    // to reach 0.
    EXPECT_EQ(Sim().shell.liveLinkObjects, 2);
  }
  EXPECT_EQ(Sim().shell.liveLinkObjects, 0);
}

}  // namespace
