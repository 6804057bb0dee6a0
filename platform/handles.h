// Owners for the handles the logic holds: each gives back what it holds when it goes out of
// scope, with the call that hands that kind back (CloseHandle, FindClose, RegCloseKey,
// DeleteObject, ReleaseDC, DeleteDC, SelectObject of the previous object, FreeResource,
// Release). Built on the platform layer's declarations only, so the same owners serve the
// logic over both backends.
//
//   handles::FileHandle file(CreateFileA(...));     // closed at scope end
//   handles::WindowDc dc(window);                    // GetDC now, ReleaseDC at scope end
//   handles::Brush brush(CreateSolidBrush(colour));  // DeleteObject at scope end
//   const handles::Selection selected(dc.Get(), font.Get());  // the old font back at scope end
//
// An owner that holds nothing (a creation that failed, a moved-from owner) gives nothing
// back. Moving hands the handle over; Release() gives it up without giving it back, for a
// handle that belongs to something that is gone.
#pragma once

#include <utility>

#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/shell.h"

namespace handles {

// One handle and the way it is given back. Closer is a small function object: None() is the
// value that holds nothing, and closer(handle) gives a handle back and tells whether that
// worked. A closer may carry what the call needs besides the handle (the window of a device
// context, for instance).
template <typename Handle, typename Closer>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle, Closer closer = Closer()) noexcept
      : handle_(handle), closer_(std::move(closer)) {}
  Owned(Owned&& other) noexcept : handle_(other.Release()), closer_(std::move(other.closer_)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      closer_ = std::move(other.closer_);
      handle_ = other.Release();
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Reset(); }

  bool IsOpen() const { return handle_ != Closer::None(); }
  explicit operator bool() const { return IsOpen(); }
  Handle Get() const { return handle_; }

  // Gives the handle back now; true when that worked or there was none. Afterwards the owner
  // holds nothing either way.
  bool Close() {
    const Handle handle = Release();
    return handle == Closer::None() || closer_(handle);
  }
  // Gives back the handle held and takes handle instead.
  void Reset(Handle handle = Closer::None()) {
    const Handle previous = std::exchange(handle_, handle);
    if (previous != Closer::None()) closer_(previous);
  }
  // Gives the handle up without giving it back.
  Handle Release() { return std::exchange(handle_, Closer::None()); }

 protected:
  // Where a call that makes the handle leaves it (RegCreateKeyExA's result, CoCreateInstance's
  // object); the owner must hold nothing.
  Handle* Slot() { return &handle_; }

 private:
  Handle handle_ = Closer::None();
  Closer closer_;
};

namespace closers {

// File handles from CreateFileA.
struct CloseFile {
  static winapi::HANDLE None() { return winapi::INVALID_HANDLE_VALUE; }
  bool operator()(winapi::HANDLE file) const { return winapi::CloseHandle(file) != winapi::FALSE; }
};

// Searches from FindFirstFileA.
struct CloseFind {
  static winapi::HANDLE None() { return winapi::INVALID_HANDLE_VALUE; }
  bool operator()(winapi::HANDLE find) const { return winapi::FindClose(find) != winapi::FALSE; }
};

// True for HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS.
inline bool IsPredefinedRoot(winapi::HKEY key) {
  return key == winapi::HKEY_CLASSES_ROOT || key == winapi::HKEY_CURRENT_USER ||
         key == winapi::HKEY_LOCAL_MACHINE || key == winapi::HKEY_USERS;
}

// Registry keys; a predefined root is never closed.
struct CloseKey {
  static winapi::HKEY None() { return nullptr; }
  bool operator()(winapi::HKEY key) const {
    return IsPredefinedRoot(key) || winapi::RegCloseKey(key) == winapi::LONG(winapi::ERROR_SUCCESS);
  }
};

// Pens, brushes, fonts and bitmaps.
template <typename Object>
struct DeleteGdiObject {
  static Object None() { return nullptr; }
  bool operator()(Object object) const { return winapi::DeleteObject(object) != winapi::FALSE; }
};

// A window's device context from GetDC.
struct ReleaseWindowDc {
  static winapi::HDC None() { return nullptr; }
  bool operator()(winapi::HDC dc) const { return winapi::ReleaseDC(window, dc) == 1; }
  winapi::HWND window = nullptr;
};

// A memory device context from CreateCompatibleDC.
struct DeleteMemoryDc {
  static winapi::HDC None() { return nullptr; }
  bool operator()(winapi::HDC dc) const { return winapi::DeleteDC(dc) != winapi::FALSE; }
};

// The object that a selection replaced, put back into its device context.
struct SelectBack {
  static winapi::HGDIOBJ None() { return nullptr; }
  bool operator()(winapi::HGDIOBJ previous) const {
    return winapi::SelectObject(dc, previous) != nullptr;
  }
  winapi::HDC dc = nullptr;
};

// Resource data from LoadResource.
struct FreeResourceData {
  static winapi::HGLOBAL None() { return nullptr; }
  bool operator()(winapi::HGLOBAL data) const {
    return winapi::FreeResource(data) != winapi::FALSE;
  }
};

// One reference to a COM object.
template <typename Interface>
struct ReleaseReference {
  static Interface* None() { return nullptr; }
  bool operator()(Interface* object) const {
    object->Release();
    return true;
  }
};

}  // namespace closers

using FileHandle = Owned<winapi::HANDLE, closers::CloseFile>;
using FindHandle = Owned<winapi::HANDLE, closers::CloseFind>;
using Pen = Owned<winapi::HPEN, closers::DeleteGdiObject<winapi::HPEN>>;
using Brush = Owned<winapi::HBRUSH, closers::DeleteGdiObject<winapi::HBRUSH>>;
using Font = Owned<winapi::HFONT, closers::DeleteGdiObject<winapi::HFONT>>;
using Bitmap = Owned<winapi::HBITMAP, closers::DeleteGdiObject<winapi::HBITMAP>>;
using RegistryKey = Owned<winapi::HKEY, closers::CloseKey>;
using ResourceData = Owned<winapi::HGLOBAL, closers::FreeResourceData>;

// The device context of a window's client area: GetDC at construction, ReleaseDC at the end.
class WindowDc : public Owned<winapi::HDC, closers::ReleaseWindowDc> {
 public:
  WindowDc() = default;
  explicit WindowDc(winapi::HWND window)
      : Owned(winapi::GetDC(window), closers::ReleaseWindowDc{window}) {}
};

// A memory device context compatible with dc: CreateCompatibleDC, then DeleteDC at the end.
class MemoryDc : public Owned<winapi::HDC, closers::DeleteMemoryDc> {
 public:
  MemoryDc() = default;
  explicit MemoryDc(winapi::HDC dc) : Owned(winapi::CreateCompatibleDC(dc)) {}
};

// An object selected into a device context; the object it replaced goes back at the end.
class Selection : public Owned<winapi::HGDIOBJ, closers::SelectBack> {
 public:
  Selection() = default;
  template <typename Object>
  Selection(winapi::HDC dc, Object object)
      : Owned(winapi::SelectObject(dc, object), closers::SelectBack{dc}) {}
};

// One reference to a COM interface, released at the end. Out() is where CoCreateInstance and
// QueryInterface leave the object.
template <typename Interface>
class ComReference : public Owned<Interface*, closers::ReleaseReference<Interface>> {
 public:
  void** Out() { return reinterpret_cast<void**>(this->Slot()); }
  Interface* operator->() const { return this->Get(); }
  Interface& operator*() const { return *this->Get(); }
};

}  // namespace handles
