/*
 * Starts, finds, stops and updates sounds by name on top of one audio back end. RegisterClip fills
 * the name table; PlaySound looks a name up there, has the back end make a player and adds the new
 * Sound to the live list; Update lets the sounds advance each frame and drops the ended ones. The
 * static functions share one manager, made on first use with the silent back end unless UseBackend
 * has installed another. ForSelection and Update walk a copy of the list, because a callback may
 * change it.
 */
#include "audio/sound_manager.h"

#include <algorithm>

#include "audio/audio_settings.h"
#include "audio/silent_audio_backend.h"
#include "core/log.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/routines.h"

namespace ZQ::Audio {

namespace {

std::unique_ptr<SoundManager>& TheManager() {
    Core::Scheduler::Main();  // the silent players' clock: made first, so it outlives the manager
    static std::unique_ptr<SoundManager> manager;
    return manager;
}

std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// Empty parts are kept, so "a;;b" gives three, and the result has at least one part.
// ResolveVariants relies on this when it takes the first part unchecked.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

SoundManager::SoundManager(std::unique_ptr<AudioBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) _backend = std::make_unique<SilentAudioBackend>();
}

SoundManager::~SoundManager() {
    // Callers may still hold these sounds, so their players are released here, while the back end
    // still exists.
    for (auto& sound : _sounds) {
        if (sound) sound->Finish();
    }
}

SoundManager& SoundManager::Instance() {
    auto& manager = TheManager();
    if (!manager) {
        manager = std::make_unique<SoundManager>(nullptr);
        // Must follow the assignment: RegisterClip calls Instance() itself and would find no
        // manager if the clips were loaded from the constructor.
        manager->LoadDefaultClips();
    }
    return *manager;
}

void SoundManager::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // The old sounds must end and release their players before their back end goes.
    Shutdown();
    TheManager() = std::make_unique<SoundManager>(std::move(backend));
    TheManager()->LoadDefaultClips();
}

void SoundManager::Shutdown() {
    TheManager().reset();
    // An id left behind would make PlaySound refuse that sound under the next manager.
    Sound::Uniques().clear();
}

bool SoundManager::Exists() { return static_cast<bool>(TheManager()); }

// Every clip in Sounds/, registered under its file name without the extension.
void SoundManager::LoadDefaultClips() {
    std::error_code ec;
    auto folder = Core::Resources::Root() / "Sounds";
    if (!std::filesystem::is_directory(folder, ec)) {
        Core::Log::Warningf("Sound folder \"{}\" not found; no sounds registered", folder.string());
        return;
    }
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".ogg" || ext == ".wav")) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting settles which file wins a shared name: with
    // door.ogg and door.wav, the .ogg is loaded first and the second LoadClip gives back the clip
    // already registered, if the first succeeded.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        if (auto clip = _backend->LoadClip(file.stem().string(), file)) _defaultClips.push_back(clip);
    }
    for (auto& clip : _defaultClips) RegisterClip(clip);
}

// Replaces each bracketed list with one of its choices, picked at random. "step[1; 2]_wet" is cut
// at "[" into "step" and "1; 2]_wet"; the second piece splits into the choices "1" and "2" and the
// tail "_wet", giving "step1_wet" or "step2_wet". An empty choice is allowed and adds nothing.
std::string SoundManager::ResolveVariants(std::string_view soundName) {
    if (soundName.find('[') == std::string_view::npos) return std::string(soundName);
    std::string result;
    for (auto& piece : Split(soundName, '[')) {
        if (piece.find(']') == std::string::npos) {
            result += piece;
            continue;
        }
        auto halves = Split(piece, ']');
        auto choices = Split(halves[0], ';');
        result += Trim(choices[Core::Random::Range(0, static_cast<int>(choices.size()))]);
        if (halves.size() == 2) result += halves[1];
    }
    return result;
}

SoundPtr SoundManager::PlaySound(std::string_view soundName, bool play, bool loop, float volume,
                                 float volumeMultiplier, int unique, bool interrupts, Sound::Callback callback) {
    auto& self = Instance();
    std::string name = ResolveVariants(soundName);
    auto it = self._clipsNames.find(name);
    // A clip can still be registered after the back end has unloaded its data, so both are
    // checked. Callers must expect null.
    if (it == self._clipsNames.end() || !it->second || !it->second->IsLoaded()) {
        Core::Log::Warningf("Missing sound \"{}\".", name);
        return nullptr;
    }
    // An id that is already held refuses the new sound without a warning. The id is taken only
    // after the clip was found, so a missing sound does not block it.
    if (unique != Sound::NO_UNIQUE) {
        auto& uniques = Sound::Uniques();
        if (std::find(uniques.begin(), uniques.end(), unique) != uniques.end()) return nullptr;
        uniques.push_back(unique);
    }
    auto sound = std::make_shared<Sound>(it->second, self._backend->CreatePlayer(it->second));
    self._sounds.push_back(sound);
    sound->unique = unique;
    sound->loop = loop;
    sound->interrupts = interrupts;
    sound->callback = std::move(callback);
    if (sound->source) sound->source->SetLoop(loop);
    // The interrupts flag pauses the others only if the sound starts now; one created with play
    // false does so when SetPlaying(true) is called.
    sound->PlayOrPause(play, interrupts);
    // The volume is kept without the multiplier, as the base for later SetVolume calls.
    sound->audioVolume = volume;
    sound->SetVolume(volume * volumeMultiplier);
    return sound;
}

SoundPtr SoundManager::PlaySound(std::string_view soundName, bool play, float volume, float volumeMultiplier,
                                 int unique, Sound::Callback callback) {
    return PlaySound(soundName, play, false, volume, volumeMultiplier, unique, false, std::move(callback));
}

SoundPtr SoundManager::PlaySoundLoop(std::string_view soundName, float volume, float volumeMultiplier, int unique,
                                     Sound::Callback callback) {
    return PlaySound(soundName, true, true, volume, volumeMultiplier, unique, false, std::move(callback));
}

SoundPtr SoundManager::PlayEffect(std::string_view soundName) {
    // The float in third place selects the overload without a loop flag. The player's setting goes
    // in as the multiplier, which leaves audioVolume at 1.
    return PlaySound(soundName, true, 1.0f, AudioSettings::EffectsVolume());
}

SoundPtr SoundManager::GetSound(std::string_view soundName) {
    for (auto& sound : Instance()._sounds) {
        // With several sounds of one name, the one started first is returned; ended ones waiting
        // for removal are skipped.
        if (sound && !sound->toRemove && sound->name == soundName) return sound;
    }
    return nullptr;
}

template <typename Fn>
void SoundManager::ForSelection(std::string_view soundName, int uniqueId, Fn fn) {
    auto live = _sounds;  // a finishing sound's callback may start or stop others
    for (auto& sound : live) {
        // toRemove is checked inside the loop because the callback of an earlier sound may have
        // ended a later one in this copy.
        if (!sound || sound->toRemove || sound->name != soundName) continue;
        if (uniqueId == Sound::NO_UNIQUE || sound->unique == uniqueId) fn(*sound);
    }
}

void SoundManager::StopSound(std::string_view soundName, int uniqueId) {
    // The sound is only ended here; its entry stays in the list until the next Update.
    Instance().ForSelection(soundName, uniqueId, [](Sound& s) { s.Finish(); });
}

void SoundManager::SetVolume(std::string_view soundName, float volume, int uniqueId) {
    // The factor applies to the starting volume, not the current one: a sound started at 0.5 goes
    // to 0.2 for a factor of 0.4, and stays at 0.2 if the call is repeated.
    Instance().ForSelection(soundName, uniqueId, [volume](Sound& s) { s.SetVolume(s.audioVolume * volume); });
}

void SoundManager::RegisterClip(const ClipPtr& clip) {
    if (!clip) return;
    auto& self = Instance();
    int& count = self._clipsUseCount[clip.get()];
    // A new count starts at 0, so the clip enters the list on its first registration and later
    // ones only raise the count.
    if (count++ == 0) self._clips.push_back(clip);
    // The first clip keeps the name; a different clip with the same name is counted but not
    // reachable by it.
    self._clipsNames.try_emplace(clip->Name(), clip);
}

void SoundManager::UnregisterClip(const ClipPtr& clip) {
    if (!clip) return;
    auto& self = Instance();
    auto it = self._clipsUseCount.find(clip.get());
    if (it == self._clipsUseCount.end()) return;
    if (--it->second <= 0) {
        self._clipsUseCount.erase(it);
        self._clips.erase(std::remove(self._clips.begin(), self._clips.end(), clip), self._clips.end());
    }
    auto named = self._clipsNames.find(clip->Name());
    // Compared by clip, so unregistering one does not take the name from another clip that holds
    // it.
    if (named != self._clipsNames.end() && named->second == clip) self._clipsNames.erase(named);
}

bool SoundManager::HasClip(std::string_view clipName) {
    auto& names = Instance()._clipsNames;
    return names.find(clipName) != names.end();
}

void SoundManager::Update() {
    // Without this, a frame in a program that plays no sound would create the manager and load the
    // clips.
    if (!Exists()) return;
    auto& self = Instance();
    self._backend->Update();
    // The copy also keeps each sound alive through its own Update. Sounds started by a callback
    // are first updated in the next frame.
    auto live = self._sounds;
    for (auto& sound : live) {
        if (sound) sound->Update();  // an ended sound marks itself toRemove
    }
    auto& sounds = self._sounds;
    // This also clears sounds that StopSound ended since the last frame.
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                [](const SoundPtr& s) { return !s || s->toRemove; }),
                 sounds.end());
}

}  // namespace ZQ::Audio
