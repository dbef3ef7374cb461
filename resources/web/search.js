// The stand-in page's system search control: put the open note into the desktop's search and
// show what the host holds for this page's place. A person can then find the note's words in
// the desktop's search; the browser tests drive the same controls.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);

  // The note's id from its path: only letters, digits, "_" and "-", at most 64 of them.
  function noteOfEditor() {
    const path = $("note-path").textContent;
    if (!path) return null;
    const name = path.replace(/^.*\//, "").replace(/\.[^.]*$/, "");
    const id = name.replace(/[^A-Za-z0-9_-]/g, "-").slice(0, 64);
    if (!id) return null;
    const text = $("note-text").value;
    return { id, title: name, excerpt: text.slice(0, 300), text, location: "Notes", updatedAt: Date.now(),
             stamp: String(text.length) + ":" + String(Date.now()) };
  }

  async function showState() {
    const answer = $("search-answer");
    try {
      const state = await host.desktop("spotlightState", {});
      const known = Object.keys(state.known).sort();
      answer.textContent = state.enabled
        ? "In system search: " + (known.length ? known.join(", ") : "nothing yet")
        : "System search is switched off.";
      answer.dataset.known = JSON.stringify(known);
      answer.dataset.enabled = String(state.enabled);
    } catch (error) {
      answer.textContent = error.message;
    }
  }

  async function indexOpenNote() {
    const note = noteOfEditor();
    if (!note) {
      $("search-answer").textContent = "Open a note first.";
      return;
    }
    await host.desktop("indexSpotlight", { items: [note] });
    await showState();
  }

  // The host asks the page to look at its notes again after it forgot what it had indexed.
  host.on((plugin, event, data) => {
    if (plugin !== "QuorinDesktop" || event !== "command" || !data || data.type !== "spotlight-look") return;
    showState();
  });

  document.addEventListener("DOMContentLoaded", () => {
    $("search-index").addEventListener("click", indexOpenNote);
    $("search-state").addEventListener("click", showState);
  });
})();
