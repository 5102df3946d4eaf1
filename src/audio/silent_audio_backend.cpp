/*
 * Simulates playback with arithmetic on a clock. LoadClip reads a length from the file and
 * registers a clip that holds just a name, that length and a loaded flag; CreatePlayer makes
 * players that share the clip and follow the back end's clock. A player works out its position,
 * and whether it is still playing, at the moment it is asked, so no per-frame update is needed.
 * Unloading marks the shared clip, which is how its players learn that it is gone.
 */
#include "audio/silent_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "core/routines.h"

namespace ZQ::Audio {

namespace {

class SilentClip : public AudioClip {
public:
    SilentClip(std::string name, float length) : _name(std::move(name)), _length(length) {}
    const std::string& Name() const override { return _name; }
    float Length() const override { return _length; }
    bool IsLoaded() const override { return _loaded; }
    void Unload() { _loaded = false; }

private:
    std::string _name;
    float _length;
    bool _loaded = true;
};

// Keeps the position as "where it was when last started" plus the clock time since then.
class SilentPlayer : public AudioPlayer {
public:
    SilentPlayer(ClipPtr clip, SilentAudioBackend::Clock clock) : _clip(std::move(clip)), _clock(std::move(clock)) {}

    void Play() override {
        if (IsPlaying() || !Clip()) return;
        // After a natural end _running is still true, since nothing clears it; Time() then gives
        // the full length and the player restarts from 0.
        float at = Time();
        if (!_loop && at >= Length()) at = 0;
        Start(at);
    }
    void Pause() override {
        // The position must be read before _running is cleared, because Time() counts the clock
        // only while running. The other way round, a pause would fall back to where playback last
        // started.
        _base = Time();
        _running = false;
    }
    void Resume() override { Play(); }
    void Stop() override {
        _running = false;
        _base = 0;
    }
    bool IsPlaying() const override {
        if (!_running || !Clip()) return false;
        // The end is noticed by comparison alone: started from 2 s at clock 10, a 5 s clip plays
        // until the clock reaches 13.
        return _loop || Elapsed() < Length();
    }
    void SetLoop(bool loop) override {
        if (loop == _loop) return;
        // The position is taken under the old flag and becomes the new base. A looping 4 s clip
        // that has run for 10 s stands at 2 s; without the new base, turning the loop off would
        // leave 10 s elapsed and end it at once.
        float at = Time();
        _loop = loop;
        if (_running) Start(at); else _base = at;
    }
    bool IsLooping() const override { return _loop; }
    void SetVolume(float volume) override { _volume = std::clamp(volume, 0.0f, 1.0f); }
    float Volume() const override { return _volume; }
    float Time() const override {
        float length = Length();
        // Also keeps fmod below from dividing by a zero length.
        if (length <= 0) return 0;
        float at = _running ? Elapsed() : _base;
        if (_loop) return std::fmod(at, length);
        return std::min(at, length);
    }
    void SetTime(float seconds) override {
        float at = std::clamp(seconds, 0.0f, Length());
        if (_running) Start(at); else _base = at;
    }
    float Length() const override { return Clip() ? _clip->Length() : 0.0f; }
    // Play, IsPlaying and Length all ask here, so an unload takes effect on them at once.
    ClipPtr Clip() const override { return (_clip && _clip->IsLoaded()) ? _clip : nullptr; }
    void DetachClip() override {
        _clip.reset();
        _running = false;
    }

private:
    void Start(float at) {
        _base = at;
        _startedAt = _clock();
        _running = true;
    }
    float Elapsed() const { return _base + static_cast<float>(_clock() - _startedAt); }

    ClipPtr _clip;
    SilentAudioBackend::Clock _clock;
    bool _running = false;
    bool _loop = false;
    float _volume = 1.0f;
    float _base = 0;
    double _startedAt = 0;
};

std::uint64_t ReadLittleEndian(const std::string& data, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    // Goes from the highest byte down: 44 AC 00 00 in hexadecimal gives 0xAC44, or 44100. The
    // caller checks that the bytes are inside the data.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
}

}  // namespace

SilentAudioBackend::SilentAudioBackend(Clock clock) : _clock(std::move(clock)) {
    if (!_clock) _clock = [] { return Core::Scheduler::Main().RealTime(); };
}

ClipPtr SilentAudioBackend::LoadClip(const std::string& name, const std::filesystem::path& file) {
    if (auto existing = FindClip(name)) return existing;
    float length = OggVorbisLength(file);
    if (length < 0) {
        Core::Log::Errorf("Sound file \"{}\" could not be read", file.string());
        return nullptr;
    }
    return AddClip(name, length);
}

ClipPtr SilentAudioBackend::AddClip(const std::string& name, float lengthSeconds) {
    auto clip = std::make_shared<SilentClip>(name, std::max(0.0f, lengthSeconds));
    // A clip already under this name is replaced but not marked unloaded, so its players carry on
    // with it.
    _clips[name] = clip;
    return clip;
}

ClipPtr SilentAudioBackend::FindClip(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

void SilentAudioBackend::UnloadClip(const std::string& name) {
    auto it = _clips.find(name);
    if (it == _clips.end()) return;
    // The cast holds because AddClip, which LoadClip also goes through, is the one place that
    // fills the map. Erasing the entry alone would not silence the players, as they share
    // ownership of the clip.
    std::static_pointer_cast<SilentClip>(it->second)->Unload();
    _clips.erase(it);
}

std::vector<std::string> SilentAudioBackend::ClipNames() const {
    std::vector<std::string> names;
    for (auto& entry : _clips) names.push_back(entry.first);
    return names;
}

std::unique_ptr<AudioPlayer> SilentAudioBackend::CreatePlayer(const ClipPtr& clip) {
    if (!clip || !clip->IsLoaded()) return nullptr;
    return std::make_unique<SilentPlayer>(clip, _clock);
}

// The rate is in the identification header of the first page; the total sample count is the
// granule position of the last page.
float SilentAudioBackend::OggVorbisLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 58 || data.compare(0, 4, "OggS") != 0) return -1;
    std::size_t segments = static_cast<unsigned char>(data[26]);
    // An Ogg page header has 27 fixed bytes, the last giving the size of the segment table that
    // follows. With one segment the packet starts at 28 and its sample rate is at 40.
    std::size_t packet = 27 + segments;
    if (data.size() < packet + 16 || data.compare(packet, 7, "\x01vorbis") != 0) return -1;
    auto rate = ReadLittleEndian(data, packet + 12, 4);
    std::size_t last = data.rfind("OggS");
    // A zero rate would divide by zero below, and the granule position needs bytes 6 to 13 of the
    // last page.
    if (rate == 0 || last == std::string::npos || last + 14 > data.size()) return -1;
    auto granule = ReadLittleEndian(data, last + 6, 8);
    // For example, 220500 samples at 44100 per second make 5 seconds.
    return static_cast<float>(static_cast<double>(granule) / static_cast<double>(rate));
}

}  // namespace ZQ::Audio
