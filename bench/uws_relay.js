// The relay anchor: the rooms quillo-loadtest drives (connect, createRoom, joinRoom, raiseEvent to
// All, ping), served by uWebSockets through its npm package, so that quillo-server's cost per
// delivery can be set beside the fastest open WebSocket library's with the same generator. It does
// what quillo-server does for an event (parse the request, write the event with the sender's
// actor, send it to every member) and nothing else: no checks, no lobby, no keep-alive.
//
//   node bench/uws_relay.js --port P [--threads N]
//
// With N threads, thread i serves port P+i with rooms of its own (quillo-loadtest --ports spreads
// whole rooms over the ports), as uWebSockets itself scales: one event loop per thread, nothing
// shared. Installed by `scripts/setup --bench` into build/bench-node/.
'use strict';
const path = require('path');
const { isMainThread, Worker, workerData } = require('worker_threads');
const uWS = require(path.join(__dirname, '..', 'build', 'bench-node', 'node_modules', 'uwebsockets'));

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? Number(process.argv[at + 1]) : fallback;
}

function serve(port) {
  const rooms = new Map();  // name: the next actor number and how many are in it
  let users = 0;
  const decoder = new TextDecoder();
  const app = uWS.App();
  const reply = (ws, j) => ws.send(JSON.stringify(j), false);
  const enter = (ws, d, name, room, created) => {
    d.room = name;
    d.actor = room.next++;
    room.members++;
    ws.subscribe(name);
    reply(ws, { op: 'joinedRoom', created, rejoined: false, actor: d.actor, room: { name } });
  };
  app.ws('/realtime', {
    maxPayloadLength: 64 * 1024,
    maxBackpressure: 1024 * 1024,
    closeOnBackpressureLimit: true,
    idleTimeout: 0,
    sendPingsAutomatically: false,
    upgrade: (res, req, context) => {
      res.upgrade({ room: null, actor: 0 }, req.getHeader('sec-websocket-key'), req.getHeader('sec-websocket-protocol'),
                  req.getHeader('sec-websocket-extensions'), context);
    },
    message: (ws, message) => {
      let m;
      try {
        m = JSON.parse(decoder.decode(message));
      } catch (e) {
        return;
      }
      const d = ws.getUserData();
      switch (m.op) {
        case 'raiseEvent':
          if (d.room !== null)
            app.publish(d.room, '{"op":"event","code":' + (m.code | 0) + ',"sender":' + d.actor + ',"content":' +
                                JSON.stringify(m.content || {}) + '}', false);
          return;
        case 'connect':
          return reply(ws, { op: 'connected', userId: 'u' + port + '-' + (++users), token: '-', nickname: '', region: 'sa' });
        case 'createRoom':
          if (rooms.has(m.room)) return reply(ws, { op: 'createRoomFailed', code: 'room-exists', message: 'a room of that name exists' });
          rooms.set(m.room, { next: 1, members: 0 });
          return enter(ws, d, m.room, rooms.get(m.room), true);
        case 'joinRoom':
          if (!rooms.has(m.room)) return reply(ws, { op: 'joinRoomFailed', code: 'room-not-found', message: 'no such room' });
          return enter(ws, d, m.room, rooms.get(m.room), false);
        case 'ping':
          return ws.send('{"op":"pong"}', false);
      }
    },
    close: (ws) => {
      const d = ws.getUserData();
      const room = d.room !== null && rooms.get(d.room);
      if (room && --room.members === 0) rooms.delete(d.room);
    },
  });
  app.listen('127.0.0.1', port, (token) => {
    if (!token) {
      console.error(`uws-relay cannot listen on 127.0.0.1:${port}`);
      process.exit(1);
    }
    console.log(`uws-relay listening on 127.0.0.1:${port}`);
  });
}

if (isMainThread) {
  const port = option('--port', 17796), threads = Math.max(1, option('--threads', 1));
  for (let i = 1; i < threads; ++i) new Worker(__filename, { workerData: { port: port + i } });
  serve(port);
} else {
  serve(workerData.port);
}
