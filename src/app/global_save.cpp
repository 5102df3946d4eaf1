/*
 * Reads and writes the player's settings in the main key-value store through small typed helpers.
 * A getter asks the store each time, passing the default for a missing key, and refreshes a static
 * mirror on the way; a setter updates the mirror and writes to the store in the same call. Match
 * options are also checked against their permitted values, on reading and not on writing. The
 * language and the installation id go to the store directly and have no mirror.
 */
#include "app/global_save.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <random>

#include "core/key_value_store.h"

namespace ZQ::App {

using Core::KeyValueStore;

// These starting values equal the defaults that the getters below pass to the store, so a default
// that changes has to change in both places.
int GlobalSave::_firstTime = 1;
int GlobalSave::_newsLastVersion = 0;
float GlobalSave::_bgmVol = 1;
float GlobalSave::_sfxVol = 1;
int GlobalSave::_vibrate = 1;
int GlobalSave::_animateManilha = 1;
int GlobalSave::_fastPlay = 0;
int GlobalSave::_msetGameType = 0;
int GlobalSave::_msetPlayerCount = 2;
int GlobalSave::_msetSetCount = 1;
int GlobalSave::_msetDeckType = 1;
int GlobalSave::_msetIronHand = 1;
int GlobalSave::_msetTableType = 0;
int GlobalSave::_msetBotLevel = 0;

namespace {

int ReadInt(const char* key, int defaultValue, int& cache) {
    // The assignment yields the stored value, so one expression both refreshes the mirror and
    // returns the result.
    return cache = KeyValueStore::Main().GetInt(key, defaultValue);
}
// Stores the value as given, with no range check; for match options, ReadOption does the checking
// when the value is read back.
void WriteInt(const char* key, int value, int& cache) {
    cache = value;
    KeyValueStore::Main().SetInt(key, value);
}
float ReadFloat(const char* key, float defaultValue, float& cache) {
    return cache = KeyValueStore::Main().GetFloat(key, defaultValue);
}
void WriteFloat(const char* key, float value, float& cache) {
    cache = value;
    KeyValueStore::Main().SetFloat(key, value);
}

// A match option read back from the store: anything but one of its values (an old or damaged
// file, a hand-edited one) is its default, so no stored value can open a table of no sets or seats.
int ReadOption(const char* key, std::initializer_list<int> values, int defaultValue, int& cache) {
    const int stored = KeyValueStore::Main().GetInt(key, defaultValue);
    // A stored 3 for the seats, whose values are 2, 4 and 6, reads as 2. Just the mirror takes the
    // default: the store keeps the odd value until a setter overwrites it.
    return cache = std::find(values.begin(), values.end(), stored) != values.end() ? stored : defaultValue;
}

}  // namespace

// Only a stored 1 reads as true. A missing key gives the default 1, so a new install counts as a
// first time until another value, such as 0, is written.
bool GlobalSave::FIRST_TIME() { return ReadInt(KEY_FIRST_TIME, 1, _firstTime) == 1; }
void GlobalSave::FIRST_TIME(int value) { WriteInt(KEY_FIRST_TIME, value, _firstTime); }
int GlobalSave::NEWS_LAST_VERSION() { return ReadInt(KEY_NEWS_LAST_VERSION, 0, _newsLastVersion); }
void GlobalSave::NEWS_LAST_VERSION(int value) { WriteInt(KEY_NEWS_LAST_VERSION, value, _newsLastVersion); }
float GlobalSave::BGM_VOLUME() { return ReadFloat(KEY_BGM_VOLUME, 1, _bgmVol); }
void GlobalSave::BGM_VOLUME(float value) { WriteFloat(KEY_BGM_VOLUME, value, _bgmVol); }
float GlobalSave::SFX_VOLUME() { return ReadFloat(KEY_SFX_VOLUME, 1, _sfxVol); }
void GlobalSave::SFX_VOLUME(float value) { WriteFloat(KEY_SFX_VOLUME, value, _sfxVol); }
bool GlobalSave::VIBRATE() { return ReadInt(KEY_VIBRATE, 1, _vibrate) == 1; }
void GlobalSave::VIBRATE(int value) { WriteInt(KEY_VIBRATE, value, _vibrate); }
bool GlobalSave::ANIMATE_MANILHA() { return ReadInt(KEY_ANIMATE_MANILHA, 1, _animateManilha) == 1; }
void GlobalSave::ANIMATE_MANILHA(int value) { WriteInt(KEY_ANIMATE_MANILHA, value, _animateManilha); }
// The default here is 0, so unlike the vibration and manilha switches this one is off while the
// key is missing.
bool GlobalSave::FAST_PLAY() { return ReadInt(KEY_FAST_PLAY, 0, _fastPlay) == 1; }
void GlobalSave::FAST_PLAY(int value) { WriteInt(KEY_FAST_PLAY, value, _fastPlay); }
int GlobalSave::GAME_MODE() { return ReadOption(KEY_GAME_MODE, {0, 1}, 0, _msetGameType); }
void GlobalSave::GAME_MODE(int value) { WriteInt(KEY_GAME_MODE, value, _msetGameType); }
int GlobalSave::NUM_OF_PLAYERS() { return ReadOption(KEY_NUM_OF_PLAYERS, {2, 4, 6}, 2, _msetPlayerCount); }
void GlobalSave::NUM_OF_PLAYERS(int value) { WriteInt(KEY_NUM_OF_PLAYERS, value, _msetPlayerCount); }
// Only 1, 3 and 5 are accepted, so a stored 2 reads as 1.
int GlobalSave::NUM_OF_SETS() { return ReadOption(KEY_NUM_OF_SETS, {1, 3, 5}, 1, _msetSetCount); }
void GlobalSave::NUM_OF_SETS(int value) { WriteInt(KEY_NUM_OF_SETS, value, _msetSetCount); }
int GlobalSave::DECK_TYPE() { return ReadOption(KEY_DECK_TYPE, {0, 1}, 1, _msetDeckType); }
void GlobalSave::DECK_TYPE(int value) { WriteInt(KEY_DECK_TYPE, value, _msetDeckType); }
int GlobalSave::IRON_HAND_TYPE() { return ReadOption(KEY_IRON_HAND_TYPE, {0, 1}, 1, _msetIronHand); }
void GlobalSave::IRON_HAND_TYPE(int value) { WriteInt(KEY_IRON_HAND_TYPE, value, _msetIronHand); }
int GlobalSave::TABLE_TYPE() { return ReadOption(KEY_TABLE_TYPE, {0, 1}, 0, _msetTableType); }
void GlobalSave::TABLE_TYPE(int value) { WriteInt(KEY_TABLE_TYPE, value, _msetTableType); }
int GlobalSave::BOT_LEVEL() { return ReadOption(KEY_BOT_LEVEL, {0, 1}, 0, _msetBotLevel); }
void GlobalSave::BOT_LEVEL(int value) { WriteInt(KEY_BOT_LEVEL, value, _msetBotLevel); }

// Goes through the individual setters, so each option is a separate store write and its mirror
// follows. The game mode and bot level are not among them and keep their stored values.
void GlobalSave::SaveMatchSettings(int players, int sets, int deck, int ironHand, int table) {
    NUM_OF_PLAYERS(players);
    NUM_OF_SETS(sets);
    DECK_TYPE(deck);
    IRON_HAND_TYPE(ironHand);
    TABLE_TYPE(table);
}

std::string GlobalSave::LANGUAGE() { return KeyValueStore::Main().GetString(KEY_LANGUAGE); }
void GlobalSave::LANGUAGE(const std::string& code) { KeyValueStore::Main().SetString(KEY_LANGUAGE, code); }

// From the system's entropy, not the game's seedable source: it must differ between installs
// and must not disturb the game's random sequence.
std::string GlobalSave::INSTALLATION_ID() {
    auto& store = KeyValueStore::Main();
    std::string id = store.GetString(KEY_INSTALLATION_ID);
    // A stored id is returned unchanged, which keeps it stable between runs; an empty one counts
    // as not yet made.
    if (!id.empty()) return id;
    std::random_device entropy;
    // Draws from unsigned because the standard does not allow character types in this
    // distribution; the range 0 to 255 keeps each draw to one byte.
    std::uniform_int_distribution<unsigned> byte(0, 255);
    // Sixteen bytes at two digits each give 32 hexadecimal characters. The zero padding keeps that
    // length fixed: 10 becomes "0a", not "a".
    for (int i = 0; i < 16; ++i) id += fmt::format("{:02x}", byte(entropy));
    // Stored before it is returned, so the next call finds this id and does not make another.
    store.SetString(KEY_INSTALLATION_ID, id);
    return id;
}

}  // namespace ZQ::App
