// The picture types every subsystem holds: a shared pixel store, its handle `Image`, the drawable
// `Sprite` (offset and alpha flag), one frame or layer of a file (`Frame`) and a whole decoded
// file (`Frames`). Pixels are B, G, R, A bytes (0xAARRGGBB read little-endian), not premultiplied,
// rows top-down and unpadded: pixel (x, y) of a 4-byte image lies at byte 4·x + 4·width·y.
//
// Copying a handle shares its store; Image::Copy is the one deep copy. An empty image (no store)
// is a normal value: accessors give 0 or null and drawing with it does nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/buffer.h"
#include "base/smart_ptr.h"

class Sprite;

class Image {
public:
    // The pixel store: shared between handles through smart_ptr, never copied implicitly.
    struct I {
        Buffer pixels;  // pitch × height bytes, zero-filled when made
        int bpp = 0;
        int width = 0;
        int height = 0;
        int pitch = 0;

        // Raises "windows error: Buffer::Create[..." for a negative argument or a store above
        // 2^31 − 1 bytes, and when the memory cannot be had.
        I(int bpp, int width, int height);
        I(const I& source);
        I& operator=(const I&) = delete;
        ~I();
    };

    Image() = default;
    virtual ~Image();

    // Any argument 0: nothing happens. Otherwise a fresh zeroed store replaces the old one,
    // which is dropped only after the new one exists (so a failure keeps it).
    void Create(int bpp, int width, int height);
    void Release();
    // Deep copy of the source's store; an empty source empties this handle.
    void Copy(const Image& source);
    // Every byte 0 (transparent black), seen by every handle sharing the store.
    void Clear();

    // The accessors are inline: pixel loops call them per row.
    uint8_t* Data() { return store_ ? store_->pixels.data() : nullptr; }
    const uint8_t* Data() const { return store_ ? store_->pixels.data() : nullptr; }
    int Bpp() const { return store_ ? store_->bpp : 0; }
    int Width() const { return store_ ? store_->width : 0; }
    int Height() const { return store_ ? store_->height : 0; }
    int Pitch() const { return store_ ? store_->pitch : 0; }
    unsigned Size() const { return store_ ? store_->pixels.size() : 0; }

    // First byte of pixel (x, y) of a 4-byte image; no bounds check, callers clip first.
    // Offsets in ptrdiff_t: 4·width·y exceeds an int well before a store reaches its limit.
    uint8_t* PixelAt(int x, int y) {
        return Data() + 4 * ptrdiff_t(x) + 4 * ptrdiff_t(Width()) * y;
    }
    const uint8_t* PixelAt(int x, int y) const {
        return Data() + 4 * ptrdiff_t(x) + 4 * ptrdiff_t(Width()) * y;
    }

    // Drawing onto this image as an opaque destination; the source's offsets and alpha flag
    // apply. Opacity 0 draws nothing, 255 and above draw fully.
    void Draw(int x, int y, const Sprite& src, int opacity);
    void Draw(int x, int y, const Sprite& src);

    // Fills: every pixel := value (all four bytes).
    void FillSolid(uint32_t value);
    // Blends colour at alpha 1 to 255 over every pixel; above 255 a plain fill of the whole
    // 32-bit colour; 0 or less nothing.
    void Fill(uint32_t colour, int alpha);
    void FillRect(int x, int y, int w, int h, uint32_t colour, int alpha);

private:
    smart_ptr<I> store_;
};

class Sprite : public Image {
public:
    Sprite() = default;
    ~Sprite() override;

    // Draws with this sprite's own alpha flag deciding whether the destination keeps its alpha.
    void Draw(int x, int y, const Sprite& src, int opacity);

    bool alpha = false;  // honour the pixels' alpha when drawn and when drawn onto
    int x = 0;           // added to the drawing position
    int y = 0;
};

class Frame : public Sprite {
public:
    Frame() = default;
    ~Frame() override;

    int delay = 0;  // display time in milliseconds (animations)
    std::string name;
    std::map<std::string, std::string> properties;  // named texts of the frame or layer
};

class Frames : public Sprite {
public:
    Frames() = default;
    ~Frames() override;

    // A copy (sharing pixels) of the first frame whose name matches under ASCII case folding;
    // a default Frame when none does.
    Frame Find(const std::string& name) const;

    // The Sprite part is the file's base (merged) image, empty for formats without one.
    std::vector<Frame> frames;
    int canvas_width = 0;
    int canvas_height = 0;
    int loop_start = 0;  // index in frames where the repeated part begins
    int loop_count = 0;  // how often the repeated part plays, -1 endless
};
