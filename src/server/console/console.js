// The operator console: asks for the operator token (kept in this tab's session storage, never in
// the address), then polls /console/state twice a second and redraws. Every name shown comes from
// players, so it is only ever set as text, never as markup.
"use strict";

const POLL_MS = 500;
const TOKEN_KEY = "quillo-console-token";
const $ = (id) => document.getElementById(id);
let timer = 0;

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}

function row(cells) {
  const tr = document.createElement("tr");
  for (const c of cells) {
    const td = document.createElement("td");
    if (c instanceof Node) td.appendChild(c);
    else td.textContent = String(c);
    tr.appendChild(td);
  }
  return tr;
}

function fill(tableId, rows) {
  const body = $(tableId).tBodies[0];
  body.replaceChildren(...rows);
}

function bytes(n) {
  if (n >= 1 << 30) return (n / (1 << 30)).toFixed(2) + " GB";
  if (n >= 1 << 20) return (n / (1 << 20)).toFixed(1) + " MB";
  if (n >= 1 << 10) return (n / (1 << 10)).toFixed(1) + " KB";
  return n + " B";
}

function duration(s) {
  s = Math.max(0, Math.floor(s));
  const h = Math.floor(s / 3600), m = Math.floor((s % 3600) / 60), sec = s % 60;
  return (h ? h + "h " : "") + (h || m ? m + "m " : "") + sec + "s";
}

function number(n) {
  return Number(n).toLocaleString("en-US", { maximumFractionDigits: 1 });
}

function drawGraph(canvasId, samples, column, unit) {
  const canvas = $(canvasId);
  const ratio = window.devicePixelRatio || 1;
  const w = canvas.clientWidth || canvas.width, h = canvas.clientHeight || canvas.height;
  canvas.width = w * ratio;
  canvas.height = h * ratio;
  const g = canvas.getContext("2d");
  g.scale(ratio, ratio);
  g.clearRect(0, 0, w, h);
  const values = samples.map((s) => s[column]);
  const span = 300;  // seconds shown
  const top = Math.max(1, ...values) * 1.15;
  g.strokeStyle = "#2a3645";
  g.beginPath();
  g.moveTo(0, h - 0.5);
  g.lineTo(w, h - 0.5);
  g.stroke();
  g.strokeStyle = "#4fb477";
  g.lineWidth = 1.5;
  g.beginPath();
  samples.forEach((s, i) => {
    const x = w + (s[0] / span) * w;
    const y = h - 2 - (s[column] / top) * (h - 14);
    if (i === 0) g.moveTo(x, y);
    else g.lineTo(x, y);
  });
  g.stroke();
  g.fillStyle = "#8a97a8";
  g.font = "11px system-ui, sans-serif";
  const last = values.length ? values[values.length - 1] : 0;
  g.fillText("now " + number(last) + unit + "   max " + number(Math.max(0, ...values)) + unit, 4, 11);
}

function flags(room) {
  const span = document.createElement("span");
  if (room.private) span.appendChild(el("span", "private", "flag private"));
  if (room.locked) span.appendChild(el("span", "locked", "flag locked"));
  if (!room.open) span.appendChild(el("span", "closed", "flag closed"));
  if (!room.visible) span.appendChild(el("span", "hidden", "flag hidden"));
  if (!span.childNodes.length) span.appendChild(el("span", "public", "flag"));
  return span;
}

function members(room) {
  const list = el("ul", undefined, "members");
  for (const m of room.members) {
    let text = "#" + m.actor + " " + (m.nickname || "(no nickname)");
    if (m.master) text += " ★";
    text += m.state === "inactive" ? " — inactive, " + Math.ceil(m.rejoinSeconds) + " s to rejoin" : " — active";
    const li = el("li", text, m.state);
    li.dataset.actor = m.actor;
    list.appendChild(li);
  }
  return list;
}

function show(state) {
  const p = state.players;
  $("players-online").textContent = number(p.online);
  $("players-in-rooms").textContent = number(p.inRooms);
  $("players-in-lobbies").textContent = number(p.inLobbies);
  $("rooms-count").textContent = number(state.rooms);
  $("chat-connections").textContent = number(state.chat.connections);
  $("chat-channels").textContent = number(state.chat.channels);
  $("events-rate").textContent = number(state.rates.eventsPerSecond);
  $("deliveries-rate").textContent = number(state.rates.deliveriesPerSecond);
  const l = state.relayLatencyMs;
  $("relay-latency").textContent = l.samples ? l.p50 + " / " + l.p99 + " / " + l.p999 : "no events";
  $("memory").textContent = bytes(state.memory.residentBytes) + " / " + bytes(state.memory.queuedBytes);
  $("rate-limited").textContent = number(state.rateLimited.realtime + state.rateLimited.chat);
  $("reports").textContent = number(state.reports.total);
  $("most-reported").textContent = state.reports.mostReported.map((r) => r.userId + " " + r.reports).join(", ");
  $("uptime").textContent = duration(state.server.uptimeSeconds);

  const samples = state.history.samples;
  drawGraph("graph-players", samples, 1, "");
  drawGraph("graph-rooms", samples, 3, "");
  drawGraph("graph-deliveries", samples, 5, "/s");
  drawGraph("graph-latency", samples, 7, " ms");

  const accounts = state.accounts;
  $("accounts-card").hidden = !accounts;
  if (accounts) {
    $("accounts-database").textContent = "(" + accounts.database + (accounts.databaseUp ? ", answering)" : ", NOT ANSWERING)");
    fill("accounts", [row([accounts.online, accounts.matchesLastMinute, accounts.matchesRecorded,
      accounts.signIns + " (" + accounts.signInsRefused + ")", accounts.queuedJobs + " queued, " + accounts.pendingResults + " on disk"])]);
  }

  // A node of a cluster lists every node, as each last told the others of its load.
  const cluster = state.cluster;
  $("cluster-card").hidden = !cluster;
  if (cluster) {
    $("cluster-redis").textContent = cluster.redisReachable ? "(Redis reachable)" : "(Redis unreachable: nothing crosses nodes)";
    fill("nodes", cluster.nodes.map((n) => row([n.id + (n.self ? " (this node)" : ""), n.url, n.online, n.rooms, n.full ? "full" : "taken"])));
  }
  fill("lobbies", state.lobbies.map((x) => row([x.name === "" ? "(default)" : x.name, x.members, x.rooms, x.players])));
  const closed = Object.entries(state.closed);
  fill("closed", closed.length ? closed.map(([reason, n]) => row([reason, n])) : [row(["none yet", ""])]);
  fill("channels", state.channels.map((c) => row([c.name, c.subscribers, c.room ? "room" : "open"])));

  const list = state.roomList;
  $("rooms-shown").textContent = list.shown < list.total ? "(oldest " + list.shown + " of " + list.total + ")" : "(" + list.total + ")";
  fill("rooms", list.rooms.map((r) => {
    const master = r.master ? "#" + r.master + " " + (r.masterNickname || "") : "none";
    const tr = row([r.name, r.form, r.seats + " / " + (r.maxPlayers || "∞"), flags(r), master, duration(r.ageSeconds), members(r)]);
    tr.dataset.room = r.name;
    return tr;
  }));
}

function setStatus(text, cls) {
  const s = $("status");
  s.textContent = text;
  s.className = "status " + (cls || "");
}

function showLogin(message) {
  clearTimeout(timer);
  $("console").hidden = true;
  $("forget").hidden = true;
  $("login").hidden = false;
  const e = $("login-error");
  e.hidden = !message;
  e.textContent = message || "";
  setStatus("not connected");
}

async function poll() {
  const token = sessionStorage.getItem(TOKEN_KEY);
  if (!token) return showLogin();
  try {
    const r = await fetch("/console/state", { headers: { Authorization: "Bearer " + token }, cache: "no-store" });
    if (r.status === 401) {
      sessionStorage.removeItem(TOKEN_KEY);
      return showLogin("That token was refused.");
    }
    if (!r.ok) throw new Error("HTTP " + r.status);
    show(await r.json());
    $("login").hidden = true;
    $("console").hidden = false;
    $("forget").hidden = false;
    setStatus("live, updated " + new Date().toLocaleTimeString(), "live");
  } catch (e) {
    setStatus("server unreachable (" + e.message + "), retrying", "down");
  }
  timer = setTimeout(poll, POLL_MS);
}

$("login").addEventListener("submit", (ev) => {
  ev.preventDefault();
  const token = $("token").value.trim();
  $("token").value = "";
  if (!token) return;
  sessionStorage.setItem(TOKEN_KEY, token);
  clearTimeout(timer);
  document.body.dataset.ready = "yes";  // the form is wired up
poll();
});
$("forget").addEventListener("click", () => {
  sessionStorage.removeItem(TOKEN_KEY);
  showLogin();
});
document.body.dataset.ready = "yes";  // the form is wired up
poll();
