// The shell: ShellExecuteA, the link object through ole32, and MultiByteToWideChar; each
// forwards to Windows. The link object is the shell's own, wrapped in our two interfaces.
#include <cstddef>

#include "platform/shell.h"
#include "platform/win32/same_values.h"

namespace ours {
// Lets the program create and drive a shell link, start files and widen text without seeing
// Windows' own types. CoCreateInstance makes the real link and hands it to a LinkObject, whose
// methods pass their arguments on to it. A caller sets or reads the link through IShellLinkA, then
// asks QueryInterface for IPersistFile to load or save it; both interfaces share one reference
// count. COM must be initialised on the thread first, and the link released before CoUninitialize.
constexpr long long kValues[] = {winapi::S_OK,
                                 winapi::S_FALSE,
                                 winapi::E_NOINTERFACE,
                                 winapi::E_FAIL,
                                 winapi::REGDB_E_CLASSNOTREG,
                                 winapi::CLSCTX_INPROC_SERVER,
                                 winapi::CP_ACP,
                                 winapi::STGM_READ};
}  // namespace ours

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

namespace winapi {
namespace {

constexpr long long kRealValues[] = {
    S_OK,   S_FALSE,  E_NOINTERFACE, E_FAIL, REGDB_E_CLASSNOTREG, CLSCTX_INPROC_SERVER,
    CP_ACP, STGM_READ};

// Entries are compared by position, so a constant added to one table needs its partner at the same
// index in the other; tables of different lengths do not compile.
static_assert(SameValues(ours::kValues, kRealValues),
              "the constants of shell.h are those of Windows");
// The casts in Real, GetPath, Load, Save and MultiByteToWideChar reinterpret memory in place and
// depend on these sizes being equal.
static_assert(sizeof(winapi::GUID) == sizeof(::GUID));
static_assert(sizeof(winapi::WCHAR) == sizeof(::WCHAR));
static_assert(sizeof(winapi::WIN32_FIND_DATAA) == sizeof(::WIN32_FIND_DATAA));

const ::GUID& Real(const winapi::GUID& guid) { return *reinterpret_cast<const ::GUID*>(&guid); }

// The shell's link object behind our interfaces: one reference to each of its real
// interfaces, released with the last of ours.
class LinkObject final : public IShellLinkA, public IPersistFile {
 public:
  // Takes over the caller's reference to the link without adding one; the destructor gives it
  // back.
  explicit LinkObject(::IShellLinkA* link) : link_(link) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IShellLinkA) {
      *object = static_cast<winapi::IShellLinkA*>(this);
    } else if (iid == IID_IPersistFile) {
      // The real file interface is fetched on the first request and kept, so later requests take
      // no second reference to it.
      if (!file_) {
        HRESULT result =
            link_->QueryInterface(IID_IPersistFile_Real(), reinterpret_cast<void**>(&file_));
        if (FAILED(result)) return result;
      }
      *object = static_cast<winapi::IPersistFile*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // Counted only once a pointer is being handed out; the failing paths return before this and
    // leave *object null.
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATAA* findData, DWORD flags) override {
    return link_->GetPath(file, size, reinterpret_cast<::WIN32_FIND_DATAA*>(findData), flags);
  }
  HRESULT SetPath(LPCSTR file) override { return link_->SetPath(file); }
  HRESULT SetWorkingDirectory(LPCSTR dir) override { return link_->SetWorkingDirectory(dir); }
  HRESULT SetShowCmd(int showCmd) override { return link_->SetShowCmd(showCmd); }
  HRESULT Load(LPCOLESTR fileName, DWORD mode) override {
    // file_ is set here, because QueryInterface hands out our IPersistFile only after fetching the
    // real one.
    return file_->Load(reinterpret_cast<LPCOLESTR_Real>(fileName), mode);
  }
  HRESULT Save(LPCOLESTR fileName, BOOL remember) override {
    return file_->Save(reinterpret_cast<LPCOLESTR_Real>(fileName), remember);
  }

 private:
  using LPCOLESTR_Real = ::LPCOLESTR;
  static const ::IID& IID_IPersistFile_Real() { return Real(winapi::IID_IPersistFile); }

  ~LinkObject() {
    if (file_) file_->Release();
    link_->Release();
  }

  ::IShellLinkA* link_;
  ::IPersistFile* file_ = nullptr;
  // Starts at one for the pointer CoCreateInstance returns, so the creator calls Release without
  // an AddRef of its own.
  ULONG references_ = 1;
};

}  // namespace

HRESULT CoInitialize(LPVOID reserved) { return ::CoInitialize(reserved); }

void CoUninitialize() { ::CoUninitialize(); }

HRESULT CoCreateInstance(const CLSID& classId, IUnknown* outer, DWORD context, const IID& iid,
                         LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Only the shell link can be created, and not as part of an outer object; anything else is
  // reported as an unregistered class.
  if (outer || !(classId == CLSID_ShellLink)) return REGDB_E_CLASSNOTREG;
  if (!(iid == IID_IShellLinkA)) return E_NOINTERFACE;
  ::IShellLinkA* link = nullptr;
  HRESULT result = ::CoCreateInstance(Real(classId), nullptr, context, Real(iid),
                                      reinterpret_cast<void**>(&link));
  if (FAILED(result)) return result;
  *object = static_cast<winapi::IShellLinkA*>(new LinkObject(link));
  return S_OK;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCmd) {
  // The result is a status in the shape of a handle: a value above 32 means success.
  return reinterpret_cast<HINSTANCE>(
      ::ShellExecuteA(reinterpret_cast<::HWND>(owner), verb, file, parameters, directory, showCmd));
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR* wide,
                        int wideSize) {
  return ::MultiByteToWideChar(codePage, flags, text, length, reinterpret_cast<::WCHAR*>(wide),
                               wideSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, LPSTR text,
                        int size, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  return ::WideCharToMultiByte(codePage, flags, reinterpret_cast<const ::WCHAR*>(wide), wideLength,
                               text, size, defaultChar, usedDefaultChar);
}

}  // namespace winapi
