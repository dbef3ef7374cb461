// The stand-in page's side of the menu-bar note. The program keeps this page hidden at
// "/float/menu" and asks it for the places a note can go, to save a note (its text as a note
// of the library, its pictures in a folder beside it), to take a save back, and to add a task
// (a line of "Tasks"). The browser tests drive the same answers.
"use strict";

(() => {
  const host = window.quorinHost;
  const shell = window.quorinShell;
  if (!host || !shell || location.pathname !== "/float/menu") return;

  const space = { id: "library", name: "This device", kind: "personal", canEdit: true, folders: [] };

  // A name the library keeps as one file: no folders, no hidden files, no control characters.
  function fileName(text, fallback) {
    const line = (text.split("\n").find((each) => each.trim() !== "") || "").trim();
    const name = line.replace(/[\u0000-\u001f\u007f/\\]/g, "-").replace(/^\.+/, "").slice(0, 80).trim();
    return name || fallback;
  }

  const encode = (text) => {
    let binary = "";
    for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
    return btoa(binary);
  };
  const decode = (bytes) => new TextDecoder().decode(Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0)));

  async function exists(path) {
    try {
      await shell.call("libRead", { path });
      return true;
    } catch (error) {
      return false;
    }
  }

  // A note never replaces another: "Name", then "Name 2", "Name 3"…
  async function freeName(base) {
    for (let count = 1; ; ++count) {
      const name = count === 1 ? base : `${base} ${count}`;
      if (!(await exists(`notes/${name}.qnote`))) return name;
    }
  }

  async function save(note) {
    const name = await freeName(fileName(note.text, "Menu note"));
    for (const [index, image] of note.images.entries()) {
      const path = `notes/${name} pictures/${fileName(image.name, `picture ${index + 1}`)}`;
      await shell.call("libWrite", { path, bytes: image.data });
    }
    await shell.call("libWrite", { path: `notes/${name}.qnote`, bytes: encode(note.text) });
    return { ok: true, noteId: name };
  }

  // Taking a save back removes the note and every picture it brought.
  async function unsave(noteId) {
    const pictures = `notes/${noteId} pictures`;
    let listed = { entries: [] };
    try {
      listed = await shell.call("libList", { dir: pictures });
    } catch (error) {
      listed = { entries: [] };
    }
    for (const entry of listed.entries) await shell.call("libRemove", { path: entry.path });
    await shell.call("libRemove", { path: `notes/${noteId}.qnote` });
    return { ok: true };
  }

  async function addTask(text) {
    const path = "notes/Tasks.qnote";
    let tasks = "";
    try {
      tasks = decode((await shell.call("libRead", { path })).bytes);
    } catch (error) {
      tasks = "";
    }
    if (tasks !== "" && !tasks.endsWith("\n")) tasks += "\n";
    await shell.call("libWrite", { path, bytes: encode(`${tasks}☐ ${text.trim()}\n`) });
    return { ok: true };
  }

  const commands = {
    "menu-note-destinations": async () => ({ ok: true, spaces: [space] }),
    "menu-note-save": (command) => save(command.note),
    "menu-note-unsave": (command) => unsave(command.noteId),
    "menu-note-task": (command) => addTask(command.text),
  };

  host.on((plugin, event, data) => {
    if (plugin !== "QuorinDesktop" || event !== "command" || !data || !commands[data.type]) return;
    commands[data.type](data)
      .catch((error) => ({ ok: false, message: (error && error.message) || "The library didn't answer." }))
      .then((value) => host.desktop("commandDone", { id: data.id, value }))
      .catch(() => {});
  });
  window.__quorinMenuNoteReady = true;
})();
