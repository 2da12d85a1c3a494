#include "display/x_sound.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "base/error.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "platform/system/never_destroyed.h"

namespace {

// The device, the live buffers and the alive flag outlive every static: ports owned by other
// units' statics still destroy their buffers after this unit's finalisers would have run.
struct SoundModule {
    std::set<XSoundBuf*> live;
    bool alive = false;  // a device was opened and not yet taken away
    HWND owner = nullptr;
};

SoundModule& module() {
    static platform::NeverDestroyed<SoundModule> instance;
    return instance.get();
}

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

void XSound::Init(HWND window) {
    Guard guard(platform::SoundLock());
    platform::SoundDevice& device = platform::SoundDevice::Get();
    if (device.IsOpen()) return;
    if (!device.Open())
        throw_windows_error("XSound::Init", 139, uint32_t(platform::kSoundNoDriver));
    if (!device.device_failure().empty())
        log_error("XSound::Init: no sound device (%s); sound is silent",
                  device.device_failure().c_str());
    module().alive = true;
    module().owner = window;
}

// Under the sound lock, so the sound thread never finds a buffer half taken away.
void XSound::Term() {
    Guard guard(platform::SoundLock());
    for (XSoundBuf* buffer : module().live) buffer->Release();
    platform::SoundDevice::Get().Close();
    module().alive = false;
    module().owner = nullptr;
}

XSoundBuf::XSoundBuf() {
    Guard guard(platform::SoundLock());
    module().live.insert(this);
}

XSoundBuf::~XSoundBuf() {
    Guard guard(platform::SoundLock());
    module().live.erase(this);
    buffer_.Release();
}

void XSoundBuf::Create(int channels, uint32_t rate, int bytes) {
    Guard guard(platform::SoundLock());
    platform::SoundDevice& device = platform::SoundDevice::Get();
    if (!module().alive || !device.IsOpen()) throw_logical_error("XSoundBuf::Create", 47);
    buffer_.Release();
    platform::SoundBuffer* created = nullptr;
    const HRESULT result =
        channels < 0 || bytes < 0
            ? E_INVALIDARG
            : device.CreateBuffer(uint32_t(channels), rate, uint32_t(bytes), &created);
    if (FAILED(result)) throw_windows_error("XSoundBuf::Create", 56, uint32_t(result));
    *buffer_.out() = created;  // the new buffer's one reference
}

void XSoundBuf::Release() {
    Guard guard(platform::SoundLock());
    if (buffer_) buffer_->Stop();
    buffer_.Release();
}

void XSoundBuf::Play(bool loop) {
    Guard guard(platform::SoundLock());
    if (buffer_) buffer_->Play(loop);
}

void XSoundBuf::Stop() {
    Guard guard(platform::SoundLock());
    if (buffer_) buffer_->Stop();
}

bool XSoundBuf::IsPlaying() {
    Guard guard(platform::SoundLock());
    return buffer_ && buffer_->IsPlaying();
}

unsigned XSoundBuf::GetPosition() {
    Guard guard(platform::SoundLock());
    return buffer_ ? buffer_->GetPosition() : 0;
}

int XSoundBuf::volume() {
    Guard guard(platform::SoundLock());
    return buffer_ ? buffer_->volume() : 0;
}

int XSoundBuf::pan() {
    Guard guard(platform::SoundLock());
    return buffer_ ? buffer_->pan() : 0;
}

unsigned XSoundBuf::size() {
    Guard guard(platform::SoundLock());
    return buffer_ ? buffer_->bytes() : 0;
}

// Computed in double and clamped: the device takes nothing below silence, so a tiny value
// must land on silence rather than be refused and leave the buffer louder.
int XSoundBuf::VolumeToCentibels(int64_t value, int64_t full) {
    if (value <= 0) return platform::SoundBuffer::kSilence;
    if (value >= full) return 0;
    const double centibels = 2000.0 * std::log10(double(value) / double(full));
    return int(std::clamp(std::trunc(centibels), -10000.0, 0.0));
}

int XSoundBuf::PanToCentibels(int64_t value, int64_t range) {
    if (value <= -range) return -10000;
    if (value >= range) return 10000;
    double centibels;
    if (value < 0)
        centibels = 2000.0 * std::log10(double(value + range) / double(range));
    else
        centibels = -2000.0 * std::log10(double(range - value) / double(range));
    return int(std::clamp(std::trunc(centibels), -10000.0, 10000.0));
}

void XSoundBuf::SetVolume(int64_t value, int64_t full) {
    Guard guard(platform::SoundLock());
    if (buffer_) buffer_->SetVolume(VolumeToCentibels(value, full));
}

void XSoundBuf::SetPan(int64_t value, int64_t range) {
    Guard guard(platform::SoundLock());
    if (buffer_) buffer_->SetPan(PanToCentibels(value, range));
}

XSoundBuf::Lock::Lock(XSoundBuf& buffer, unsigned offset, unsigned bytes) {
    Guard guard(platform::SoundLock());
    if (!buffer.buffer_) return;
    // Buffers of the software mixer are never lost, so there is nothing to restore.
    const HRESULT result =
        buffer.buffer_->Lock(offset, bytes, &first_, &first_bytes_, &second_, &second_bytes_);
    if (FAILED(result)) throw_windows_error("XSoundBuf::Lock::Lock", 120, uint32_t(result));
    buffer_ = buffer.buffer_;
}

XSoundBuf::Lock::~Lock() {
    Guard guard(platform::SoundLock());
    if (buffer_ && (first_ || second_))
        buffer_->Unlock(first_, first_bytes_, second_, second_bytes_);
}
