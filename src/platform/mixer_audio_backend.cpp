/*
 * Plays decoded clips on SDL_mixer channels and keeps each player's position by the clock.
 * CreatePlayer hands ownership to the caller, while a set of raw pointers lets Update and the back
 * end's destructor reach the live players. A clip's data can be freed while players still share
 * the clip object; they then see it as not loaded. Update must run regularly, because it ends
 * finished sounds and moves a partly started loop on to the whole clip.
 */
#include "platform/mixer_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "audio/silent_audio_backend.h"
#include "core/log.h"

namespace ZQ::Platform {

namespace {

double Now() { return double(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

int FrameBytes() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The fallback of 4 bytes is one 16-bit stereo frame, and it keeps the division in Start away
    // from zero.
    if (!Mix_QuerySpec(&freq, &format, &channels)) return 4;
    return channels * int(SDL_AUDIO_BITSIZE(format) / 8);
}

class MixerClip : public Audio::AudioClip {
public:
    MixerClip(std::string name, Mix_Chunk* chunk) : _name(std::move(name)), _chunk(chunk) {}
    ~MixerClip() override { Unload(); }
    const std::string& Name() const override { return _name; }
    float Length() const override {
        // At 44100 Hz, 16-bit stereo, a second takes 176400 bytes, so a chunk of 352800 bytes
        // lasts 2 seconds.
        double bps = MixerAudioBackend::BytesPerSecond();
        return _chunk && bps > 0 ? float(_chunk->alen / bps) : 0.0f;
    }
    bool IsLoaded() const override { return _chunk != nullptr; }
    Mix_Chunk* Chunk() const { return _chunk; }
    // Halts every channel still playing this clip (or part of it) before freeing the data. A
    // channel remembers the last chunk it played even after that chunk is freed, so only the
    // chunks of channels still playing are looked at: those are alive.
    void Unload() {
        // Makes a second call harmless, as when the destructor runs after UnloadClip.
        if (!_chunk) return;
        const Uint8* begin = _chunk->abuf;
        const Uint8* end = begin + _chunk->alen;
        // Passing -1 reports the number of channels without changing it.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
            if (!Mix_Playing(ch)) continue;
            Mix_Chunk* playing = Mix_GetChunk(ch);
            // A player's tail chunk points into this clip's buffer, so comparing addresses finds
            // it as well as the whole chunk.
            if (playing && playing->abuf >= begin && playing->abuf < end) Mix_HaltChannel(ch);
        }
        Mix_FreeChunk(_chunk);
        _chunk = nullptr;
    }

private:
    std::string _name;
    Mix_Chunk* _chunk;
};

class MixerPlayer : public Audio::AudioPlayer {
public:
    explicit MixerPlayer(std::shared_ptr<MixerClip> clip) : _clip(std::move(clip)) {}
    // The body runs before the members are destroyed, so the channel stops before the tail chunk
    // it may be playing is freed.
    ~MixerPlayer() override { Halt(); }

    void Play() override {
        if (IsPlaying() || !Clip()) return;
        float at = Time();
        // A sound that ran out rests at its end, so playing it again starts from the beginning.
        if (at >= Length()) at = 0;
        Start(at);
    }
    void Pause() override {
        if (!_running) return;
        // The position has to be read while _running is still set, since Time uses the clock just
        // for a running player.
        _base = Time();
        _running = false;
        Halt();
    }
    void Resume() override { Play(); }
    void Stop() override {
        _running = false;
        _base = 0;
        Halt();
    }
    // Decided by the clock and not by the channel, so a sound that found no free channel still
    // counts as playing until its length has passed.
    bool IsPlaying() const override { return _running && Clip() && (_loop || Elapsed() < Length()); }
    void SetLoop(bool loop) override {
        if (loop == _loop) return;
        // Read under the old loop mode: 5 seconds into a 2-second loop is position 1, and the
        // sound restarts from there in the new mode.
        float at = Time();
        _loop = loop;
        if (_running) Start(at);
        else _base = at;
    }
    bool IsLooping() const override { return _loop; }
    void SetVolume(float v) override {
        _volume = std::clamp(v, 0.0f, 1.0f);
        if (OwnsChannel()) Mix_Volume(_channel, int(std::lround(_volume * MIX_MAX_VOLUME)));
    }
    float Volume() const override { return _volume; }
    float Time() const override {
        float len = Length();
        if (len <= 0) return 0;
        float at = _running ? Elapsed() : _base;
        // A loop's elapsed time keeps growing, so it is wrapped: 7 seconds into a 3-second clip
        // gives 1.
        return _loop ? std::fmod(at, len) : std::min(at, len);
    }
    void SetTime(float s) override {
        float at = std::clamp(s, 0.0f, Length());
        if (_running) Start(at);
        else _base = at;
    }
    float Length() const override { return Clip() ? _clip->Length() : 0.0f; }
    // Gives null once the clip's data is unloaded, even though this player still shares the
    // object; Length then falls to 0 and Play does nothing.
    Audio::ClipPtr Clip() const override { return _clip && _clip->IsLoaded() ? _clip : nullptr; }
    void DetachClip() override {
        Halt();
        _clip.reset();
        _running = false;
    }

    // The frame step: a non-looping sound that ran out stops at its end; a looping one started
    // part-way switches to the whole clip when the first pass is over.
    void Update() {
        if (!_running) return;
        if (!Clip()) {
            _running = false;
            return;
        }
        if (!_loop && Elapsed() >= Length()) {
            _running = false;
            _base = Length();
            Halt();
        } else if (_loop && _partial && !OwnsChannel()) {
            _partial = false;
            PlayChunk(_clip->Chunk(), -1);
        }
    }

private:
    float Elapsed() const { return _base + float(Now() - _startedAt); }
    // The mixer may have given the channel to another sound since this one ended, so the chunk on
    // it is compared before the channel is halted or its volume changed.
    bool OwnsChannel() const { return _channel >= 0 && _playing && Mix_Playing(_channel) && Mix_GetChunk(_channel) == _playing; }

    void Start(float at) {
        // Must come before _tail is replaced below, which frees the chunk the channel may be
        // playing.
        Halt();
        _base = at;
        _startedAt = Now();
        _running = true;
        Mix_Chunk* full = _clip->Chunk();
        int frame = FrameBytes();
        // Rounded down to a whole frame, or the channels and sample bytes would be read out of
        // step. With 4-byte frames, 0.3333 seconds is byte 58794, which becomes 58792.
        Uint32 offset = Uint32(at * MixerAudioBackend::BytesPerSecond()) / frame * frame;
        if (offset == 0 || offset >= full->alen) {
            _partial = false;
            PlayChunk(full, _loop ? -1 : 0);
            return;
        }
        _tail.reset(Mix_QuickLoad_RAW(full->abuf + offset, full->alen - offset));
        _partial = true;
        // The tail plays once even for a looping sound, because repeating it would skip the clip's
        // beginning; Update starts the full loop afterwards.
        PlayChunk(_tail.get(), 0);
    }
    void PlayChunk(Mix_Chunk* chunk, int loops) {
        if (!chunk) return;
        _playing = chunk;
        _channel = Mix_PlayChannel(-1, chunk, loops);
        if (_channel < 0) Core::Log::Warningf("No free channel for \"{}\"", _clip->Name());
        else Mix_Volume(_channel, int(std::lround(_volume * MIX_MAX_VOLUME)));
    }
    void Halt() {
        if (OwnsChannel()) Mix_HaltChannel(_channel);
        _channel = -1;
        _playing = nullptr;
    }

    struct ChunkFree {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }  // a quick-loaded chunk frees only itself
    };
    std::shared_ptr<MixerClip> _clip;
    std::unique_ptr<Mix_Chunk, ChunkFree> _tail;
    Mix_Chunk* _playing = nullptr;
    int _channel = -1;
    bool _running = false, _loop = false, _partial = false;
    float _base = 0, _volume = 1;
    double _startedAt = 0;
};

// Holds pointers without owning them; TrackedPlayer adds and removes itself, so an entry lasts as
// long as its player.
std::set<MixerPlayer*>& LivePlayers() {
    static std::set<MixerPlayer*> players;
    return players;
}

class TrackedPlayer : public MixerPlayer {
public:
    explicit TrackedPlayer(std::shared_ptr<MixerClip> clip) : MixerPlayer(std::move(clip)) { LivePlayers().insert(this); }
    ~TrackedPlayer() override { LivePlayers().erase(this); }
};

}  // namespace

std::unique_ptr<Audio::AudioBackend> MixerAudioBackend::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        Mix_Init(MIX_INIT_OGG);
        Mix_AllocateChannels(32);
        return std::make_unique<MixerAudioBackend>();
    }
    Core::Log::Warningf("No audio device ({}); sounds are silent", SDL_GetError());
    return std::make_unique<Audio::SilentAudioBackend>();
}

MixerAudioBackend::MixerAudioBackend() = default;

// Sounds may outlive the back end (a screen holding a music loop at shutdown): their players and
// clips are let go while the mixer is still open, so nothing reaches it once it is closed.
MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (MixerPlayer* p : std::vector<MixerPlayer*>(LivePlayers().begin(), LivePlayers().end())) p->DetachClip();
    // Sounds may still share these clips, so emptying the map would not free their data; it is
    // unloaded explicitly while the mixer is open.
    for (auto& [name, clip] : _clips) static_cast<MixerClip&>(*clip).Unload();
    _clips.clear();
    Mix_CloseAudio();
}

double MixerAudioBackend::BytesPerSecond() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) return 0;
    return double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
}

Audio::ClipPtr MixerAudioBackend::LoadClip(const std::string& name, const std::filesystem::path& file) {
    // A name that is already loaded gives the existing clip, and the file argument is not looked
    // at.
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        Core::Log::Errorf("Sound \"{}\" cannot be read from {}: {}", name, file.string(), Mix_GetError());
        return nullptr;
    }
    auto clip = std::make_shared<MixerClip>(name, chunk);
    _clips[name] = clip;
    return clip;
}

Audio::ClipPtr MixerAudioBackend::FindClip(const std::string& name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

void MixerAudioBackend::UnloadClip(const std::string& name) {
    auto it = _clips.find(name);
    if (it == _clips.end()) return;
    // Frees the data at once, even if players still hold the clip.
    static_cast<MixerClip&>(*it->second).Unload();
    _clips.erase(it);
}

std::vector<std::string> MixerAudioBackend::ClipNames() const {
    std::vector<std::string> names;
    for (auto& [n, c] : _clips) names.push_back(n);
    return names;
}

std::unique_ptr<Audio::AudioPlayer> MixerAudioBackend::CreatePlayer(const Audio::ClipPtr& clip) {
    auto mixer = std::dynamic_pointer_cast<MixerClip>(clip);
    // A null clip, one of another back end's type or an unloaded one gives no player, so callers
    // must check the result.
    if (!mixer || !mixer->IsLoaded()) return nullptr;
    return std::make_unique<TrackedPlayer>(mixer);
}

void MixerAudioBackend::Update() {
    // Walks a copy, so a change to the set during an update cannot invalidate the loop.
    for (MixerPlayer* p : std::vector<MixerPlayer*>(LivePlayers().begin(), LivePlayers().end())) p->Update();
}

}  // namespace ZQ::Platform
