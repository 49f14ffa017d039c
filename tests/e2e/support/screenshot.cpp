#include "tests/e2e/support/screenshot.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "image/snapshot_bmp.h"
#include "os/os_win.h"

namespace lanxi::e2e {

namespace {
template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};
}  // namespace

bool SaveScreenshotPng(HWND window, const std::wstring& path) {
  WinOs os;
  const Bytes bmp = os.SnapshotWindow(FromHwnd(window));
  if (bmp.size() < kSnapshotHeaderSize) return false;
  const int width = static_cast<int>(ReadLe32(bmp, 18));
  const int height = static_cast<int>(ReadLe32(bmp, 22));
  const auto stride = static_cast<std::size_t>(SnapshotStride(width));
  // The snapshot is bottom-up; WIC wants the top line first.
  std::vector<std::uint8_t> topDown(stride * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from =
        bmp.data() + kSnapshotHeaderSize + stride * static_cast<std::size_t>(height - 1 - y);
    std::copy(from, from + stride, topDown.begin() + static_cast<std::ptrdiff_t>(stride * y));
  }

  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool ok = false;
  {
    Released<IWICImagingFactory> factory;
    Released<IWICBitmap> bitmap;
    Released<IWICStream> stream;
    Released<IWICBitmapEncoder> encoder;
    Released<IWICBitmapFrameEncode> frame;
    ok = SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory.p))) &&
         SUCCEEDED(factory.p->CreateBitmapFromMemory(
             static_cast<UINT>(width), static_cast<UINT>(height), GUID_WICPixelFormat24bppBGR,
             static_cast<UINT>(stride), static_cast<UINT>(topDown.size()), topDown.data(),
             &bitmap.p)) &&
         SUCCEEDED(factory.p->CreateStream(&stream.p)) &&
         SUCCEEDED(stream.p->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) &&
         SUCCEEDED(encoder.p->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder.p->CreateNewFrame(&frame.p, nullptr)) &&
         SUCCEEDED(frame.p->Initialize(nullptr)) &&
         SUCCEEDED(frame.p->WriteSource(bitmap.p, nullptr)) && SUCCEEDED(frame.p->Commit()) &&
         SUCCEEDED(encoder.p->Commit());
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return ok;
}

}  // namespace lanxi::e2e
