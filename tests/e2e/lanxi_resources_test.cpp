// What the built lanxi.exe carries in its resources, read back from the file itself: Wine
// reports per-monitor DPI awareness with or without a manifest, so the manifest is checked
// where it lives.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>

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
