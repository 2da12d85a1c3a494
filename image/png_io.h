// PNG through libpng over the engine's streams: the reader behind ReadFrames and the writer
// behind Sprite.SaveFile. libpng reports errors by jumping back to a setjmp point, never by a
// C++ exception crossing its frames: every library call runs inside png_io::guarded, which
// turns a jump into the error the caller sees.
#pragma once
#include <png.h>

#include <exception>

#include "base/stream.h"
#include "image/image.h"
#include "image/png_file.h"

class png_io {
public:
    png_io(const png_io&) = delete;
    png_io& operator=(const png_io&) = delete;

protected:
    enum class direction { reading, writing };
    // Creates the libpng structure and its info structure; "can't create png struct" when
    // libpng cannot.
    png_io(direction way, const stream_base* stream);
    ~png_io();

    // Runs body (libpng calls and trivially destructible locals only) under setjmp. A libpng
    // error raises "png error: <stream> <message>"; an exception that a callback caught is
    // raised again unchanged.
    template <class Body>
    void guarded(Body&& body) {
        if (setjmp(png_jmpbuf(png_)) == 0) {
            body();
            return;
        }
        raise_failure();
    }

    // For callbacks: inside their catch block, keep_exception holds the exception for
    // guarded; after it, jump_back leaves libpng. Nothing with a destructor may be alive in a
    // callback's frame when it jumps.
    static void keep_exception(png_structp png);
    [[noreturn]] static void jump_back(png_structp png);
    static png_io* holder_of(png_structp png);

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;

private:
    [[noreturn]] void raise_failure();
    void destroy();
    static void error_fn(png_structp png, png_const_charp message);
    static void warning_fn(png_structp png, png_const_charp message);

    direction way_;
    const stream_base* stream_;
    std::exception_ptr pending_;
    char message_[256] = {};
};

class png_in : public png_io {
public:
    explicit png_in(stream_in& in);
    virtual ~png_in() = default;

    void ReadInfo();
    // The signature was consumed already (images embedded in MNG files).
    void SetSigBytes();
    // Decodes into 8-bit B, G, R, A pixels with the offset and text chunks.
    void Load(Frame& out);

protected:
    // Width and height after the transformations, checked and charged, and the store made.
    void create_store(Frame& out);
    // The whole image (all passes) into rows of bytes_per_row starting at base, then the
    // chunks after the image data.
    void read_rows(uint8_t* base, int rows, size_t bytes_per_row);
    void take_metadata(Frame& out);

private:
    // Follows libpng's strictly sequential reads through the signature and the chunks. libpng
    // allocates an ancillary chunk's whole declared length before reading it, so a chunk
    // that declares more bytes than the stream holds is failed at its header, as the read of
    // its data would fail anyway.
    class chunk_tracker {
    public:
        void skip_signature() { left_ = 0; }
        // Takes bytes just delivered to libpng; true when they complete the header of an
        // ancillary chunk longer than `after` (the bytes following them) holds.
        bool overlong_chunk(const uint8_t* data, size_t count, uint64_t after);

    private:
        uint64_t left_ = 8;  // bytes before the next chunk header
        uint8_t header_[8] = {};
        size_t filled_ = 0;
    };

    static void read_fn(png_structp png, png_bytep data, size_t length);
    stream_in* in_;
    chunk_tracker chunks_;
};

class png_out : public png_io {
public:
    explicit png_out(stream_out& out);
    virtual ~png_out() = default;

    // Every row filter and compression level 9; libpng's defaults otherwise.
    void Compress();
    void Save(const Frame& frame);

private:
    static void write_fn(png_structp png, png_bytep data, size_t length);
    static void flush_fn(png_structp png);
    stream_out* out_;
};
