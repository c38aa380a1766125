/*
 * Checks a drawing request step by step: the map's description, the rectangle, the channel layout,
 * then the memory the pixels occupy. Only after that is the rectangle converted, pixel by pixel
 * through PixelToRgb, into a packed RGB buffer that goes to GDI. A failed check returns its reason
 * before anything is drawn.
 */
#include "lumograph/session/pixel_map_drawing.h"
#include "lumograph/image/color_model.h"
#include "lumograph/session/far_span.h"
#include "lumograph/session/rgb_pixel.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include <vector>

namespace {
// The plug-in's preview may have fewer channels than the image (one for gray + alpha).
int32_t ChannelsDrawn(int32_t pixelBytes, int32_t planeBytes, int32_t colorModel) {
    if (planeBytes <= 0)
        return 0;
    int32_t fit = pixelBytes / planeBytes;
    int32_t model = ChannelsOfColorModel(static_cast<int16_t>(colorModel));
    // When the colour model gives no count, the layout decides: 4-byte pixels with planes 1 byte
    // apart give fit 4, so three channels are drawn.
    if (model == 0)
        model = fit >= 3 ? 3 : 1;
    // The smaller count wins: fit 3 with model 4 gives 3. A result of 2 falls back to 1, the first
    // channel alone.
    return std::min(fit, model) >= 3 ? std::min(fit, model) : 1;
}
} // namespace

std::string DrawPixelMap(const DrawPixelsRequest& request) {
    auto* map = static_cast<const PixelMapDesc*>(FarToNative(request.pixelMap.get(), sizeof(PixelMapDesc)));
    if (!map)
        return "the plug-in's pixel map description lies outside its memory";
    int32_t top = request.sourceRect.top.get(), left = request.sourceRect.left.get();
    int32_t bottom = request.sourceRect.bottom.get(), right = request.sourceRect.right.get();
    int32_t width = map->width.get(), height = map->height.get();
    // Rows and columns are narrowed to int16_t for the drawing call, hence the limit of 32767.
    if (top < 0 || left < 0 || bottom > height || right > width || bottom > 32767 || right > 32767)
        return "the plug-in asked to draw outside its pixel map";
    if (bottom <= top || right <= left)
        return "";
    int32_t pixelBytes = map->pixelBytes.get(), planeBytes = map->planeBytes.get();
    int32_t channels = ChannelsDrawn(pixelBytes, planeBytes, map->colorModel.get());
    if (channels == 0)
        return "the plug-in's pixel map has no channels";
    int32_t rows = bottom - top, columns = right - left;
    int64_t rowBytes = map->rowBytes.get();
    int64_t firstOffset = int64_t{top} * rowBytes + int64_t{left} * pixelBytes;
    // A pixel is checked only up to its last drawn channel: three channels 1 byte apart need 2 * 1
    // + 1 = 3 bytes, even if pixelBytes is 4.
    const uint8_t* first =
        ResolveFarArea(FarAdd(map->pixels.get(), static_cast<int32_t>(firstOffset)), rows, columns, rowBytes,
                       pixelBytes, int64_t{channels - 1} * planeBytes + 1);
    if (!first)
        return "the plug-in's pixel map lies outside its memory";
    std::vector<uint8_t> rgb(static_cast<size_t>(rows) * static_cast<size_t>(columns) * 3);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            PixelToRgb(first + r * rowBytes + c * pixelBytes, channels, planeBytes, map->colorModel.get(),
                       &rgb[(static_cast<size_t>(r) * columns + c) * 3]);
    GdiDrawRgbPixels(request.deviceContext.get(), static_cast<int16_t>(request.destLeft.get()),
                     static_cast<int16_t>(request.destTop.get()), static_cast<int16_t>(columns),
                     static_cast<int16_t>(rows), rgb.data(), columns * 3);
    return "";
}
