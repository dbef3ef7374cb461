// The stand-in page's drag-out: a note a person can drag onto the desktop or a file manager,
// as a note (the host asks this page for its text when the files are wanted) or as one text
// file. The page's own HTML drag gives way: the elements are not draggable, and a press on one
// tells the host what the drag is to carry while the button is still down.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);
  const noteId = "standin-note";

  function show(text) {
    $("drag-state").textContent = text;
  }

  // The host asks for the note only when a receiver wants its files.
  host.on((plugin, event, data) => {
    if (plugin !== "QuorinDesktop" || event !== "noteFile" || !data || data.id !== noteId) return;
    const state = $("drag-state");
    state.dataset.asked = String(Number(state.dataset.asked) + 1);
    const outline = $("drag-text").value.split("\n")[0];
    host.desktop("dragNoteReply", {
      request: data.request,
      text: $("drag-text").value,
      files: [{ path: data.folder + "/outline.txt", data: btoa(unescape(encodeURIComponent(outline))) }],
    });
    show("The note was handed over as files.");
  });

  $("drag-note").addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    host.desktop("dragNotes", { notes: [{ id: noteId, title: $("drag-title").value }], token: "stand-in" })
      .then(() => show("Drag the note out of the window."), (error) => show(error.message));
  });

  $("drag-file").addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    host.desktop("dragFile", { text: $("drag-text").value, name: $("drag-title").value })
      .then(() => show("Drag the file out of the window."), (error) => show(error.message));
  });
})();
