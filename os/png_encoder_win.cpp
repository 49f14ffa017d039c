#include "os/png_encoder_win.h"

// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <objidl.h>
#include <wincodec.h>
// clang-format on

#include <cstring>
#include <vector>

#include "os/com_ptr_win.h"

namespace lanxi {

namespace {

// The bitmap's pixels as top-down 24-bit BGR rows, whatever its depth.
std::vector<BYTE> TopDownBgr(const Bitmap& picture, UINT stride) {
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * picture.Height());
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    BYTE* line = rows.data() + static_cast<std::size_t>(y) * stride;
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      const std::uint32_t colour = picture.GetPixel(x, y);  // 0x00BBGGRR
      line[x * 3] = static_cast<BYTE>(colour >> 16);
      line[x * 3 + 1] = static_cast<BYTE>(colour >> 8);
      line[x * 3 + 2] = static_cast<BYTE>(colour);
    }
  }
  return rows;
}

}  // namespace

std::optional<Bytes> EncodePng(const Bitmap& picture) {
  if (picture.Empty()) return std::nullopt;
  const auto width = static_cast<UINT>(picture.Width());
  const auto height = static_cast<UINT>(picture.Height());
  const UINT stride = (width * 3 + 3) & ~3u;
  std::vector<BYTE> rows = TopDownBgr(picture, stride);

  ComPtr<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())))) {
    return std::nullopt;
  }
  ComPtr<IStream> stream;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) return std::nullopt;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) {
    return std::nullopt;
  }
  ComPtr<IWICBitmapFrameEncode> frame;
  if (FAILED(encoder->CreateNewFrame(frame.out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(width, height))) {
    return std::nullopt;
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR ||
      FAILED(frame->WritePixels(height, stride, static_cast<UINT>(rows.size()), rows.data())) ||
      FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
    return std::nullopt;
  }

  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x7FFFFFFF) {
    return std::nullopt;
  }
  Bytes bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  const LARGE_INTEGER start{};
  ULONG read = 0;
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
      FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
      read != bytes.size()) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace lanxi
