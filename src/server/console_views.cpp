// The console's views of lobbies, rooms and chat channels, each taken where its data lives: a
// room on its own shard, lobbies and channels under their service's lock.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "server/chat_service.h"
#include "server/lobby_directory.h"
#include "server/room_service.h"

namespace ZQ::Server {

namespace {

// The game's own room properties the console reads: the form a room plays and its lock.
constexpr const char* FORM_KEY = "Game_Mode";
constexpr const char* LOCKED_KEY = "Is_Locked";

RoomView ViewOf(const Room& room, Clock::time_point now) {
    const RoomOptions& o = room.Options();
    RoomView v;
    v.name = room.Name();
    v.lobby = room.Lobby();
    auto form = o.props.find(FORM_KEY);
    v.form = form != o.props.end() && form->is_string() ? form->get<std::string>() : room.Lobby();
    auto locked = o.props.find(LOCKED_KEY);
    v.isLocked = locked != o.props.end() && ((locked->is_number_integer() && locked->get<long long>() == 1) ||
                                              (locked->is_boolean() && locked->get<bool>()));
    v.maxPlayers = o.maxPlayers;
    v.seats = room.SlotCount();
    v.active = room.ActiveCount();
    v.isOpen = o.isOpen;
    v.isVisible = o.isVisible;
    v.isPrivate = !room.Password().empty();
    v.master = room.Master();
    v.ageSeconds = std::chrono::duration<double>(now - room.created).count();
    v.sequence = room.Sequence();
    for (const auto& [actor, m] : room.Members()) {
        MemberView mv{actor, m.userId, m.nickname, m.inactive, 0};
        if (m.inactive) mv.rejoinSeconds = std::max(0.0, std::chrono::duration<double>(m.expires - now).count());
        if (actor == v.master) v.masterNickname = m.nickname;
        v.members.push_back(std::move(mv));
    }
    return v;
}

// Gathers the views of several shards; the last shard to add its own hands them on.
struct Gathering {
    std::size_t limit = 0;
    std::mutex mutex;
    RoomViews views;
    std::atomic<int> pending{0};
    std::function<void(RoomViews)> done;

    void Add(std::vector<RoomView> part) {
        {
            std::lock_guard lock(mutex);
            for (auto& r : part) views.rooms.push_back(std::move(r));
        }
        if (pending.fetch_sub(1) != 1) return;
        auto& rooms = views.rooms;
        std::sort(rooms.begin(), rooms.end(), [](const RoomView& a, const RoomView& b) { return a.sequence < b.sequence; });
        if (rooms.size() > limit) rooms.resize(limit);
        done(std::move(views));
    }
};

}  // namespace

// Only the oldest `limit` rooms are looked at, taken in order from the registry's index: a poll
// costs nothing for the thousands of rooms it does not show.
void RoomService::Views(std::size_t limit, RoomRenderer render, std::function<void(RoomViews)> done) {
    std::map<int, std::vector<SlotPtr>> byShard;
    auto gathering = std::make_shared<Gathering>();
    {
        std::lock_guard lock(_mutex);
        std::size_t taken = 0;
        for (auto it = _oldestFirst.begin(); it != _oldestFirst.end() && taken < limit; ++it, ++taken)
            byShard[it->second->shard].push_back(it->second);
        gathering->views.total = _slots.size();
    }
    gathering->limit = limit;
    gathering->done = std::move(done);
    if (byShard.empty()) return gathering->done(std::move(gathering->views));
    gathering->pending = static_cast<int>(byShard.size());
    for (auto& [shard, slots] : byShard) {
        _shards.Run(shard, [gathering, render, slots = std::move(slots)] {
            std::vector<RoomView> part;
            auto now = Clock::now();
            for (const auto& slot : slots) {
                if (!slot->room) continue;
                part.push_back(ViewOf(*slot->room, now));
                if (render) part.back().text = render(part.back());
            }
            gathering->Add(std::move(part));
        });
    }
}

std::vector<LobbyView> LobbyDirectory::Views() const {
    std::lock_guard lock(_mutex);
    std::vector<LobbyView> out;
    for (const auto& [name, lobby] : _lobbies)
        out.push_back({name, static_cast<int>(lobby.members.size()), static_cast<int>(lobby.rooms.size()), lobby.activePlayers});
    return out;
}

std::vector<ChannelView> ChatService::ChannelViews(std::size_t limit) const {
    std::lock_guard lock(_mutex);
    std::vector<ChannelView> out;
    for (const auto& [name, channel] : _channels)
        out.push_back({name, static_cast<int>(channel.subscribers.size()), _rooms && _rooms->RoomExists(name)});
    std::stable_sort(out.begin(), out.end(), [](const ChannelView& a, const ChannelView& b) { return a.subscribers > b.subscribers; });
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace ZQ::Server
