// Audio: OGG decoding, the OpenAL Soft channels, and the silent stand-in
// used when there is no device (servers, CI, tests).
#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <map>

#include "platform/headless/headless.h"
#include "platform/internal.h"

namespace plat {

// ------------------------------------------------------------ decoding

namespace {
// Read position into a byte string that the caller owns. MemRead and MemSeek both keep pos within
// 0..bytes->size().
struct MemFile {
    const std::string* bytes;
    size_t pos;
};
// Behaves like fread: it copies up to size*n bytes, fewer near the end, and returns the number of
// whole items. For example, size 1 and n 4096 with 100 bytes left copies 100 and returns 100. A
// return of 0 at the end tells the decoder the stream is over.
size_t MemRead(void* ptr, size_t size, size_t n, void* src) {
    auto* m = static_cast<MemFile*>(src);
    size_t want = size * n, left = m->bytes->size() - m->pos;
    if (want > left) want = left;
    std::memcpy(ptr, m->bytes->data() + m->pos, want);
    m->pos += want;
    return size ? want / size : 0;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemFile*>(src);
    // The origin depends on whence: the start, the current position, or the end of the bytes.
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->bytes->size());
    ogg_int64_t p = base + off;
    // A seek before the start or past the end fails and leaves pos where it was.
    if (p < 0 || p > ogg_int64_t(m->bytes->size())) return -1;
    m->pos = size_t(p);
    return 0;
}
long MemTell(void* src) { return long(static_cast<MemFile*>(src)->pos); }
}  // namespace

bool DecodeOgg(const std::string& bytes, SoundData& out, std::string& err) {
    MemFile mf{&bytes, 0};
    OggVorbis_File vf;
    // There is no close callback because the bytes belong to the caller and mf lives on this stack
    // frame until ov_clear.
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) {
        err = "not an Ogg Vorbis file";
        return false;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    // Only mono and stereo are accepted. Once the stream has opened, every exit clears the handle.
    if (!vi || vi->channels < 1 || vi->channels > 2) {
        ov_clear(&vf);
        err = "unsupported channel count";
        return false;
    }
    out.channels = vi->channels;
    out.rate = int(vi->rate);
    out.samples.clear();
    // The whole length at once: growing by doubling would hold up to twice a
    // long piece of music while it decodes.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The reservation is skipped when the length is unknown (negative) or zero, and also for 2^31
    // samples per channel or more. In those cases the vector just grows as it decodes.
    if (total > 0 && total < (ogg_int64_t(1) << 31)) out.samples.reserve(size_t(total) * size_t(vi->channels));
    char buf[16384];
    int section = 0;
    bool damaged = false;
    for (;;) {
        // The arguments ask for little-endian, 16-bit, signed samples. n is the number of bytes
        // written to buf.
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            // A hole or a cut-off tail: keep what decoded, say so once.
            if (n == OV_HOLE) { damaged = true; continue; }
            damaged = true;
            break;
        }
        size_t old = out.samples.size();
        // n bytes hold n/2 samples. Masking off the low bit drops an odd trailing byte, so the
        // copy never passes the resized end. For example, n 4097 adds 2048 samples and copies 4096
        // bytes.
        out.samples.resize(old + size_t(n) / 2);
        std::memcpy(out.samples.data() + old, buf, size_t(n) & ~size_t(1));
    }
    ov_clear(&vf);
    // A frame is one sample per channel, so 1000 stereo samples make 500 frames.
    out.frames = out.samples.size() / size_t(out.channels);
    if (out.samples.empty()) {
        err = "no audio data";
        return false;
    }
    if (damaged) DebugLog("sound is damaged, playing what could be read: " + out.path);
    return true;
}

// ------------------------------------------------------------ OpenAL

namespace {

class OpenALAudio : public AudioBackend {
public:
    OpenALAudio(ALCdevice* d, ALCcontext* c) : dev_(d), ctx_(c) {}
    ~OpenALAudio() override {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx_);
        alcCloseDevice(dev_);
    }
    bool available() override { return true; }
    bool prepare(SoundData& s) override {
        alGenBuffers(1, &s.alBuffer);
        // The data is always 16-bit, so the byte count is the sample count times 2.
        ALenum fmt = s.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(s.alBuffer, fmt, s.samples.data(), ALsizei(s.samples.size() * 2), s.rate);
        // On failure the samples stay in place and the generated buffer name is left in
        // s.alBuffer, where release(SoundData&) can free it.
        if (alGetError() != AL_NO_ERROR) return false;
        std::vector<int16_t>().swap(s.samples);   // the device has its copy
        return true;
    }
    void play(ChannelData& c, bool paused) override {
        if (!c.alSource) alGenSources(1, &c.alSource);
        // Stopping first rewinds the source, so a channel that is playing restarts from the
        // beginning with the new buffer and settings.
        alSourceStop(c.alSource);
        alSourcei(c.alSource, AL_BUFFER, ALint(c.sound->alBuffer));
        alSourcei(c.alSource, AL_LOOPING, c.sound->loop ? AL_TRUE : AL_FALSE);
        alSourcef(c.alSource, AL_GAIN, c.volume);
        // A rate of zero or below plays at normal pitch.
        alSourcef(c.alSource, AL_PITCH, c.rate > 0 ? c.rate : 1.f);
        // The source is placed relative to the listener, so no listener position shifts its sound.
        alSourcei(c.alSource, AL_SOURCE_RELATIVE, AL_TRUE);
        if (paused) alSourcePause(c.alSource);
        else alSourcePlay(c.alSource);
    }
    void pause(ChannelData& c) override { if (c.alSource) alSourcePause(c.alSource); }
    void resume(ChannelData& c) override {
        if (!c.alSource) return;
        ALint st;
        alGetSourcei(c.alSource, AL_SOURCE_STATE, &st);
        // Only a paused source, or one set up paused and never started, is started here. A stopped
        // or playing source is left alone.
        if (st == AL_PAUSED || st == AL_INITIAL) alSourcePlay(c.alSource);
    }
    void stop(ChannelData& c) override { if (c.alSource) alSourceStop(c.alSource); }
    void volume(ChannelData& c, float v) override { if (c.alSource) alSourcef(c.alSource, AL_GAIN, v < 0 ? 0 : v); }
    void rate(ChannelData& c, float r) override { if (c.alSource) alSourcef(c.alSource, AL_PITCH, r > 0 ? r : 1.f); }
    bool playing(ChannelData& c) override {
        if (!c.alSource) return false;
        ALint st;
        alGetSourcei(c.alSource, AL_SOURCE_STATE, &st);
        // A paused source still counts as playing, so a paused channel is not taken for finished.
        return st == AL_PLAYING || st == AL_PAUSED;
    }
    void release(ChannelData& c) override {
        if (c.alSource) { alSourceStop(c.alSource); alDeleteSources(1, &c.alSource); c.alSource = 0; }
    }
    void release(SoundData& s) override {
        if (s.alBuffer) { alDeleteBuffers(1, &s.alBuffer); s.alBuffer = 0; }
    }

private:
    ALCdevice* dev_;
    ALCcontext* ctx_;
};

// Keeps time on the game clock so that "is it still playing" behaves like a
// real device, and optionally records every request for tests.
class SilentAudio : public AudioBackend {
public:
    // When record is true, every sound that really starts is passed on through Record.
    explicit SilentAudio(bool record) : record_(record) {}
    bool available() override { return false; }
    // Only the length matters here, so the samples are not kept.
    bool prepare(SoundData& s) override {
        std::vector<int16_t>().swap(s.samples);
        return true;
    }
    void play(ChannelData& c, bool paused) override {
        // The start time is taken from Millisecs, and playing() measures elapsed play against it.
        c.startedMs = Millisecs();
        c.playing = true;
        State& st = state_[&c];
        st.pausedAt = paused ? c.startedMs : -1;
        // A sound played paused is cued: it is not recorded until resume starts it.
        st.cued = paused;
        if (!paused) Record(c);
    }
    void pause(ChannelData& c) override {
        State& st = state_[&c];
        // Only the first pause counts, so repeated pauses keep the earliest time.
        if (c.playing && st.pausedAt < 0) st.pausedAt = Millisecs();
    }
    void resume(ChannelData& c) override {
        State& st = state_[&c];
        if (!c.playing || st.pausedAt < 0) return;
        // The start time moves forward by the paused span. For example, started at 1000, paused at
        // 1500 and resumed at 2500 gives startedMs 2000, so 500 ms of play remain counted.
        c.startedMs += Millisecs() - st.pausedAt;
        st.pausedAt = -1;
        if (st.cued) Record(c);   // a cued sound starts for real here
        st.cued = false;
    }
    void stop(ChannelData& c) override {
        c.playing = false;
        // Stopping resets the channel's pause and cue state to not paused and not cued.
        state_[&c] = State();
    }
    void volume(ChannelData&, float) override {}
    void rate(ChannelData&, float) override {}
    bool playing(ChannelData& c) override {
        if (!c.playing || !c.sound) return false;
        // A looping or paused sound never runs out on its own.
        if (c.sound->loop || state_[&c].pausedAt >= 0) return true;
        // The length in ms is frames divided by the sample rate and by the play rate. For example,
        // 44100 frames at 22050 Hz with rate 2 last 1000 ms.
        double len = 1000.0 * double(c.sound->frames) / c.sound->rate /
                     (c.rate > 0 ? c.rate : 1.f);
        return Millisecs() - c.startedMs < len;
    }
    using AudioBackend::release;
    // Only the bookkeeping is dropped; the channel's own fields stay as they are.
    void release(ChannelData& c) override { state_.erase(&c); }

private:
    // pausedAt is -1 when not paused. cued marks a sound played paused that has not yet been
    // recorded.
    struct State { int pausedAt = -1; bool cued = false; };
    void Record(ChannelData& c);
    bool record_;
    // Keyed by channel address. state_[&c] creates an entry on first use, and only release removes
    // it.
    std::map<ChannelData*, State> state_;
};

}  // namespace

void RecordPlayedSound(const std::string& path, float vol, float rate, bool loop);

void SilentAudio::Record(ChannelData& c) {
    if (!record_) return;
    // A channel with no sound is recorded with an empty path and no loop.
    RecordPlayedSound(c.sound ? c.sound->path : std::string(), c.volume, c.rate, c.sound && c.sound->loop);
}

std::unique_ptr<AudioBackend> MakeSilentAudio(bool record) { return std::make_unique<SilentAudio>(record); }

std::unique_ptr<AudioBackend> MakeOpenALAudio() {
    // The default device is opened. On any failure everything already opened is closed and nullptr
    // is returned.
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return nullptr;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return nullptr;
    }
    return std::make_unique<OpenALAudio>(dev, ctx);
}

}  // namespace plat
