// The shell's methods and events, on top of the host bridge.
window.quorinShell = Object.freeze({
  call: (method, options) => window.quorinHost.call("QuorinShell", method, options),
  on(event, listener) {
    return window.quorinHost.on((plugin, name, data) => {
      if (plugin === "QuorinShell" && name === event) listener(data);
    });
  },
});
