// The stand-in web application: it shows what the host gives it and lets a person (and the
// browser tests) set up the local library, read and write its notes, move between places, add
// a server, sign in and out, connect a cloud drive and keep files in the cloud mirror through
// the shell bridge; it also reads and saves the desktop settings and sets the badge and status.
"use strict";

const $ = (id) => document.getElementById(id);
const host = window.quorinHost;
const shell = window.quorinShell;
const state = { open: null, etag: null };

const encode = (text) => {
  let binary = "";
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
};
const decode = (base64) => new TextDecoder().decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));

function showError(error) {
  $("error").hidden = false;
  $("error").textContent = error && error.message ? error.message : String(error);
}

function fill(list, pairs) {
  list.replaceChildren();
  for (const [name, value] of pairs) {
    const term = document.createElement("dt");
    term.textContent = name;
    const detail = document.createElement("dd");
    detail.textContent = value === null || value === undefined ? "—" : String(value);
    list.append(term, detail);
  }
}

// Each place with a button that switches every window to it.
function listPlaces(items) {
  $("place-list").replaceChildren(...items.map((place) => {
    const item = document.createElement("li");
    item.dataset.place = place.id;
    item.textContent = (place.title || place.id) + " ";
    const open = Object.assign(document.createElement("button"), { id: "open-" + place.id, textContent: "Open" });
    open.addEventListener("click", () => placesCall("placesSwitch", place.id));
    item.append(open);
    return item;
  }));
}

async function showPlaces() {
  const places = host.boot.shell.places;
  fill($("places"), [
    ["Current", places.current],
    ["Mode", host.boot.shell.mode],
    ["Server", places.server ? places.server.name : null],
    ["Device", host.boot.shell.deviceName],
  ]);
  try {
    const listed = await shell.call("placesList");
    listPlaces(Array.isArray(listed.places) ? listed.places : []);
  } catch (error) {
    $("place-list").replaceChildren(Object.assign(document.createElement("li"), {
      className: "muted",
      textContent: error.message,
    }));
  }
}

const placesCalls = {
  placesSwitch: (id) => shell.call("placesSwitch", { id, path: "/documents" }),
  placesAddServer: () => shell.call("placesAddServer", { origin: $("server-origin").value }),
  authSignIn: () => shell.call("authSignIn"),
  authSignOut: () => shell.call("authSignOut"),
};

const placesCall = (method, argument) =>
  showCall("places-answer", method, () => placesCalls[method](argument));

function showCloudStatus(status) {
  $("cloud-state").textContent = !status.available ? "No cloud drive can be connected in this build."
    : status.state === "connected" ? "Connected to " + status.provider + (status.account ? " as " + status.account : "")
    : status.state;
  return status;
}

const cloudCalls = {
  cloudConnect: () => shell.call("cloudConnect", { provider: $("cloud-provider").value }),
  cloudStatus: () => shell.call("cloudStatus"),
  cloudSignOut: () => shell.call("cloudSignOut"),
};

const cloudCall = (method) =>
  showCall("cloud-answer", method, async () => showCloudStatus(await cloudCalls[method]()));

async function showLibrary() {
  const info = await shell.call("libInfo");
  fill($("library"), [
    ["Kind", info.kind],
    ["Where", info.displayPath],
    ["Available", info.available],
    ["Encrypted", info.encrypted],
    ["Locked", info.locked],
  ]);
  $("setup-choices").hidden = info.configured === true;
  document.body.dataset.library = info.configured ? "configured" : "none";
  if (info.configured) await listNotes();
}

// "folder" asks for the folder first; a cancelled choice answers {value: null} and changes nothing.
async function setUpLibrary(kind) {
  const answer = await shell.call("libSetup", { kind });
  $("setup-state").textContent = answer.value === null ? "No folder was chosen." : "";
  // A library set up here is the place this window works in.
  if (answer.configured) await shell.call("setMode", { mode: "local" });
  await showLibrary();
}

async function listNotes() {
  const listed = await shell.call("libList", { dir: "notes" });
  const entries = listed.entries.filter((entry) => entry.path.endsWith(".qnote"));
  $("note-list").replaceChildren(...entries.map((entry) => {
    const item = document.createElement("li");
    const link = document.createElement("a");
    link.textContent = entry.path.slice("notes/".length, -".qnote".length);
    link.addEventListener("click", () => openNote(entry.path).catch(showError));
    item.append(link);
    return item;
  }));
}

async function openNote(path) {
  const read = await shell.call("libRead", { path });
  state.open = path;
  state.etag = read.etag || null;
  $("note-path").textContent = path;
  $("note-text").value = read.bytes ? decode(read.bytes) : "";
  $("save-state").textContent = "";
  $("editor").hidden = false;
}

async function saveNote() {
  if (!state.open) return;
  const options = { path: state.open, bytes: encode($("note-text").value) };
  if (state.etag) Object.assign(options, { mode: "match", ifMatch: state.etag });
  else options.mode = "create";
  const written = await shell.call("libWrite", options);
  if (written.mismatch) {
    $("save-state").textContent = "Changed elsewhere since it was opened; open it again.";
    return;
  }
  state.etag = written.etag;
  $("save-state").textContent = "Saved.";
  await listNotes();
}

function newNote() {
  const name = $("note-name").value.trim();
  if (!name) return;
  state.open = "notes/" + name + ".qnote";
  state.etag = null;
  $("note-path").textContent = state.open;
  $("note-text").value = "";
  $("editor").hidden = false;
  $("note-text").focus();
}

// The mirror's calls, made from the form's fields; each fills the form from its answer.
const mirrorCalls = {
  mirrorWrite: ({ provider, path }) => shell.call("mirrorWrite",
    { provider, path, etag: $("mirror-etag").value, data: encode($("mirror-text").value) }),
  async mirrorRead({ provider, path }) {
    const read = await shell.call("mirrorRead", { provider, path });
    $("mirror-text").value = read.missing ? "" : decode(read.data);
    $("mirror-etag").value = read.missing ? "" : read.etag;
    return read;
  },
  mirrorDelete: ({ provider, path }) => shell.call("mirrorDelete", { provider, path }),
  async mirrorPaths({ provider }) {
    const listed = await shell.call("mirrorPaths", { provider });
    $("mirror-list").replaceChildren(...listed.paths.map((path) =>
      Object.assign(document.createElement("li"), { textContent: path })));
    return listed;
  },
  mirrorSaveState: ({ provider }) => shell.call("mirrorSaveState", { provider, state: $("mirror-state").value }),
  async mirrorLoadState({ provider }) {
    const loaded = await shell.call("mirrorLoadState", { provider });
    $("mirror-state").value = loaded.state === null ? "" : loaded.state;
    return loaded;
  },
};

// Shows in `output` the call's answer, or its error's code and message, and counts the calls
// answered there.
async function showCall(output, method, run) {
  let shown;
  try {
    shown = { method, answer: await run() };
  } catch (error) {
    shown = { method, error: { code: error.code, message: error.message } };
  }
  const answer = $(output);
  answer.textContent = JSON.stringify(shown);
  answer.dataset.calls = String(Number(answer.dataset.calls) + 1);
}

function mirrorCall(method) {
  const fields = { provider: $("mirror-provider").value, path: $("mirror-path").value };
  return showCall("mirror-answer", method, () => mirrorCalls[method](fields));
}

// The reminder's id follows its text, so that withdrawing finds the one just set.
const reminderId = () => "standin-" + encode($("reminder-title").value).replace(/[^A-Za-z0-9]/g, "");

const serviceCalls = {
  async e2eeDeviceKeys() {
    const keys = await shell.call("e2eeDeviceKeys");
    $("keys-device").textContent = keys.deviceId;
    return keys;
  },
  e2eeReset: () => shell.call("e2eeReset"),
  notifySchedule: () => shell.call("notifySchedule", {
    id: reminderId(),
    at: Date.now() + Number($("reminder-minutes").value) * 60000,
    title: $("reminder-title").value,
    path: "/tasks",
  }),
  notifyCancel: () => shell.call("notifyCancel", { id: reminderId() }),
  async placesLocalServers() {
    const found = await shell.call("placesLocalServers");
    $("servers-list").replaceChildren(...found.servers.map((server) =>
      Object.assign(document.createElement("li"), { textContent: server.name + " — " + server.origin })));
    if (found.servers.length === 0)
      $("servers-list").replaceChildren(Object.assign(document.createElement("li"),
        { className: "muted", textContent: "No servers found on this network." }));
    return found;
  },
  async httpPreview() {
    const preview = await shell.call("httpPreview", { url: $("preview-url").value });
    $("preview-text").textContent = preview.value === null ? "No preview." : preview.value;
    return preview;
  },
};

const serviceCall = (method) => showCall("service-answer", method, serviceCalls[method]);

const switches = ["openAtLogin", "menuBarIcon", "notifications", "spotlight"];

// Fills the form from what the host stores and shows the shortcut's error, if any.
function showSettings(answer) {
  $("settings-shortcut").value = answer.settings.quickAddShortcut;
  for (const name of switches) $("settings-" + name).checked = answer.settings[name];
  $("settings-error").textContent = answer.error || "";
  return answer;
}

const desktopCalls = {
  getSettings: async () => showSettings(await host.desktop("getSettings")),
  async setSettings() {
    const patch = { quickAddShortcut: $("settings-shortcut").value };
    for (const name of switches) patch[name] = $("settings-" + name).checked;
    return showSettings(await host.desktop("setSettings", { patch }));
  },
  // What was sent, so a person sees what the badge and status item got.
  async setBadge() {
    const sent = { count: Number($("badge-count").value) };
    await host.desktop("setBadge", sent);
    return sent;
  },
  async setStatus() {
    const sent = { text: $("status-text").value };
    await host.desktop("setStatus", sent);
    return sent;
  },
};

const desktopCall = (method) => showCall("desktop-answer", method, desktopCalls[method]);
// Pops a note out into a floating window; inside one, switches whether it stays on top.
const floatCalls = {
  floatNote: () => host.desktop("floatNote", { id: $("float-id").value, title: $("float-title").value }),
  async floatOnTop() {
    const answer = await host.desktop("floatOnTop", { on: $("float-top").checked });
    if (answer.value !== null) $("float-top").checked = answer.value;
    return answer;
  },
};

const floatCall = (method) => showCall("float-answer", method, floatCalls[method]);

function showChange(data) {
  for (const change of (data && data.changes) || []) {
    const item = document.createElement("li");
    item.textContent = change.kind + " " + change.path;
    $("changes").prepend(item);
  }
  if (document.body.dataset.library === "configured") listNotes().catch(showError);
}

// The window state the host reports: its answer to chromeHello, then every change it pushes.
function showChrome(attrs) {
  fill($("chrome"), [
    ["Full screen", attrs.fullscreen ? "yes" : "no"],
    ["Active", attrs.active ? "yes" : "no"],
    ["Keyboard access", attrs.keyboard ? "on" : "off"],
    ["Material", attrs.vibrancy || "none"],
    ["Panel", attrs.panel || "none"],
  ]);
  $("chrome").dataset.state = JSON.stringify(attrs);
}
window.__quorinChrome = (attrs) => {
  $("chrome").dataset.pushes = String(Number($("chrome").dataset.pushes) + 1);
  showChrome(attrs);
};
// The menus' commands and the page zoom, as a person sees them arrive.
function showCommand(plugin, event, data) {
  if (plugin !== "QuorinDesktop" || event !== "command") return;
  $("last-command").textContent = JSON.stringify(data);
  $("last-command").dataset.count = String(Number($("last-command").dataset.count) + 1);
}

function showZoom() {
  $("zoom").textContent = Math.round(100 * window.outerWidth / window.innerWidth) + "%";
}

// The first ping goes out from index.html before anything else loads. The page still says it is
// ready only once the other scripts have started and sent their own first calls: they run before
// "DOMContentLoaded" and their listeners of it after this one, so the timer comes after all of
// them; "load" covers a page whose scripts ran after that event.
const otherScriptsStarted = new Promise((resolve) => {
  if (document.readyState === "complete") return resolve();
  document.addEventListener("DOMContentLoaded", () => setTimeout(resolve), { once: true });
  window.addEventListener("load", resolve, { once: true });
});

async function start() {
  host.on(showCommand);
  showZoom();
  window.addEventListener("resize", showZoom);
  const pong = await (window.quorinFirstPing || host.ping());
  await otherScriptsStarted;
  $("host").textContent = "Quorin " + pong.version + " on " + host.boot.shell.deviceName;
  document.body.dataset.host = "ready";
  host.desktop("chromeHello", {}).then(showChrome, () => {});
  shell.on("libraryChanges", showChange);
  shell.on("placesChanged", (data) => listPlaces((data && data.places) || []));
  $("server-add").addEventListener("click", () => placesCall("placesAddServer"));
  $("sign-in").addEventListener("click", () => placesCall("authSignIn"));
  $("sign-out").addEventListener("click", () => placesCall("authSignOut"));
  for (const [id, method] of [["cloud-connect", "cloudConnect"], ["cloud-status", "cloudStatus"],
    ["cloud-sign-out", "cloudSignOut"]])
    $(id).addEventListener("click", () => cloudCall(method));
  $("setup").addEventListener("click", () => setUpLibrary("device").catch(showError));
  $("setup-folder").addEventListener("click", () => setUpLibrary("folder").catch(showError));
  for (const [id, method] of [["mirror-write", "mirrorWrite"], ["mirror-read", "mirrorRead"],
    ["mirror-delete", "mirrorDelete"], ["mirror-paths", "mirrorPaths"],
    ["mirror-save-state", "mirrorSaveState"], ["mirror-load-state", "mirrorLoadState"]])
    $(id).addEventListener("click", () => mirrorCall(method));
  for (const [id, method] of [["keys-show", "e2eeDeviceKeys"], ["keys-reset", "e2eeReset"],
    ["reminder-add", "notifySchedule"], ["reminder-withdraw", "notifyCancel"],
    ["servers-find", "placesLocalServers"], ["preview-fetch", "httpPreview"]])
    $(id).addEventListener("click", () => serviceCall(method));
  for (const [id, method] of [["settings-get", "getSettings"], ["settings-set", "setSettings"],
    ["badge-set", "setBadge"], ["status-set", "setStatus"]])
    $(id).addEventListener("click", () => desktopCall(method));
  $("float-open").addEventListener("click", () => floatCall("floatNote"));
  $("float-top").addEventListener("change", () => floatCall("floatOnTop"));
  $("new-note").addEventListener("click", newNote);
  $("save").addEventListener("click", () => saveNote().catch(showError));
  await Promise.all([showPlaces(), showLibrary(), desktopCall("getSettings")]);
}

if (host && shell) start().catch(showError);
else showError(new Error("This page needs the Quorin host."));
