// What the built lanxi.exe carries in its resources, read back from the file itself: Wine
// reports per-monitor DPI awareness with or without a manifest, so the manifest is checked
// where it lives.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>

#include "lanxi_version.h"
#include "os/png_decoder_win.h"
#include "resources/resource_ids.h"
#include "tests/e2e/support/programs.h"

namespace lanxi::e2e {
namespace {

class LanxiResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(ProgramPath(L"lanxi.exe").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "lanxi.exe is built beside the tests";
  }
  void TearDown() override {
    if (module_) ::FreeLibrary(module_);
  }
  std::string Resource(LPCWSTR type, LPCWSTR name) {
    HRSRC found = ::FindResourceW(module_, name, type);
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module_, found);
    const char* data = static_cast<const char*>(::LockResource(loaded));
    return data ? std::string(data, ::SizeofResource(module_, found)) : std::string{};
  }
  HMODULE module_ = nullptr;
};

TEST_F(LanxiResources, ManifestAsksForPerMonitorV2AndCommonControls6) {
  const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
  EXPECT_NE(manifest.find("asInvoker"), std::string::npos);
}

// project(VERSION) reaches the manifest and the version resource, fixed and text parts alike.
TEST_F(LanxiResources, ManifestAndVersionResourceCarryTheProjectVersion) {
  EXPECT_NE(Resource(RT_MANIFEST, MAKEINTRESOURCEW(1))
                .find("name=\"Lanxi.Lianliankan\" version=\"" LANXI_VERSION_QUAD_TEXT "\""),
            std::string::npos);

  const std::wstring path = ProgramPath(L"lanxi.exe");
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::string info(size, '\0');
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD{LANXI_VERSION_MAJOR} << 16 | LANXI_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD{LANXI_VERSION_PATCH} << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  for (const wchar_t* name : {L"\\StringFileInfo\\080404b0\\FileVersion",
                              L"\\StringFileInfo\\080404b0\\ProductVersion"}) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(::VerQueryValueW(info.data(), name, reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, L"" LANXI_VERSION_QUAD_TEXT) << name;
  }
}

TEST_F(LanxiResources, IconVersionAndTheHelpPictureAreBuiltIn) {
  EXPECT_FALSE(Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_LANXI)).empty());
  EXPECT_FALSE(Resource(RT_VERSION, MAKEINTRESOURCEW(1)).empty());
  const std::string png = Resource(RT_RCDATA, MAKEINTRESOURCEW(IDR_HELP_PICTURE));
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const auto picture =
      DecodePicture({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
  ::CoUninitialize();
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 860);
  EXPECT_EQ(picture->height, 647);
}

}  // namespace
}  // namespace lanxi::e2e
