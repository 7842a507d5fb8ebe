// The page around the game: reads the address's flags, loads and checks the
// content pack, keeps the saved files in the browser's database, starts the
// game and shows what went wrong when it cannot start. A test reads
// window.tramline (state, status, report) and the console.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const state = (window.tramline = { state: "loading", status: null, report: null, log: [], error: null, filesSaved: 0 });

  function showError(title, detail) {
    state.state = "error";
    state.error = title + ": " + detail;
    $("loading").hidden = true;
    $("error-title").textContent = title;
    $("error-detail").textContent = detail;
    $("error").hidden = false;
    console.error("tramline: " + title + ": " + detail);
  }
  function progress(text, fraction) {
    $("loading-text").textContent = text;
    if (fraction !== undefined) $("loading-bar").style.width = Math.round(fraction * 100) + "%";
  }

  // ?autoplay=win&levels=3&seed=5&step=0.05 → the command line's flags.
  // script=URL is fetched and played; the JSON report always goes to
  // /tmp/report.json and onto the page.
  const params = new URLSearchParams(location.search);
  const switches = new Set(["headless", "quiet", "fullscreen", "help"]);
  // The page's own flags, not the game's: measure=1 finishes every frame's
  // drawing inside the frame, so tramline.progress().frameMs is its whole work.
  const pageFlags = new Set(["measure"]);
  const args = [];
  let scriptUrl = null;
  for (const [key, value] of params) {
    if (pageFlags.has(key)) continue;
    if (key === "script") scriptUrl = value;
    else if (key === "autoplay") args.push(value ? "--autoplay=" + value : "--autoplay");
    else if (switches.has(key)) { if (value !== "0" && value !== "false") args.push("--" + key); }
    else args.push("--" + key, value);
  }
  if (!params.has("content")) args.push("--content", "/content");
  if (!params.has("data-dir")) args.push("--data-dir", "/saved/tramline");
  if (scriptUrl) args.push("--script", "/tmp/input-script.txt");
  const driven = params.has("autoplay") || scriptUrl !== null;
  if (driven && !params.has("report")) args.push("--report", "/tmp/report.json");

  async function fetchBytes(url, what) {
    let response;
    try {
      response = await fetch(url, { cache: "no-cache" });
    } catch (e) {
      throw new Error("the " + what + " could not be downloaded (" + e.message + ")");
    }
    if (!response.ok) throw new Error("the " + what + " could not be downloaded (" + response.status + " " + response.statusText + ")");
    return new Uint8Array(await response.arrayBuffer());
  }

  function hex(buffer) {
    return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // The content pack (tools/web/pack_content.py): magic, header length,
  // JSON index, then the files' bytes with their SHA-256 in the index.
  async function readPack(bytes) {
    const magic = new TextDecoder().decode(bytes.subarray(0, 8));
    if (bytes.length < 12 || magic !== "TLPACK1\n") throw new Error("the content pack is not one this game made");
    const headerLength = new DataView(bytes.buffer, bytes.byteOffset + 8, 4).getUint32(0, true);
    if (12 + headerLength > bytes.length) throw new Error("the content pack is cut short");
    let header;
    try {
      header = JSON.parse(new TextDecoder().decode(bytes.subarray(12, 12 + headerLength)));
    } catch (e) {
      throw new Error("the content pack's index is damaged");
    }
    const payload = bytes.subarray(12 + headerLength);
    if (payload.length !== header.size) {
      throw new Error("the content pack is " + payload.length + " bytes where " + header.size + " were expected (cut short or damaged)");
    }
    if (window.crypto && crypto.subtle) {
      const digest = hex(await crypto.subtle.digest("SHA-256", payload));
      if (digest !== header.sha256) throw new Error("the content pack is damaged (its checksum does not match)");
    }
    return { files: header.files, payload };
  }

  const packPromise = fetchBytes("tramline-content.pack", "game's content").then(readPack);
  const scriptPromise = scriptUrl ? fetchBytes(scriptUrl, "input script") : Promise.resolve(null);
  packPromise.catch(() => {});
  scriptPromise.catch(() => {});

  function mkdirs(FS, path) {
    let at = "";
    for (const part of path.split("/").slice(1, -1)) {
      at += "/" + part;
      try { FS.mkdir(at); } catch (e) { /* already there */ }
    }
  }

  // Files the game writes under /saved (the analytics outbox, remote
  // configuration) live in the browser's database: read before the game
  // starts, written back every few seconds and when the tab is hidden.
  let syncing = false;
  function saveFiles() {
    if (syncing || !window.Module.FS) return;
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("tramline: saving files to the browser failed: " + err);
      else state.filesSaved += 1;
    });
  }

  window.Module = {
    canvas: $("canvas"),
    tlMeasure: params.get("measure") === "1",
    arguments: [],
    print: (text) => { state.log.push(text); console.log(text); },
    printErr: (text) => { state.log.push(text); console.warn(text); },
    preRun: [
      () => {
        const FS = Module.FS;
        Module.addRunDependency("tramline-content");
        progress("Loading the town…", 0.3);
        Promise.all([packPromise, scriptPromise])
          .then(([pack, script]) => {
            for (const f of pack.files) {
              mkdirs(FS, f.path);
              FS.writeFile(f.path, pack.payload.subarray(f.offset, f.offset + f.size));
            }
            if (script) { mkdirs(FS, "/tmp/input-script.txt"); FS.writeFile("/tmp/input-script.txt", script); }
            FS.mkdir("/saved");
            FS.mount(FS.filesystems.IDBFS, {}, "/saved");
            progress("Opening your saved game…", 0.8);
            FS.syncfs(true, (err) => {
              if (err) console.warn("tramline: the browser's saved files could not be read: " + err);
              Module.removeRunDependency("tramline-content");
            });
          })
          .catch((e) => showError("The game cannot start", e.message));
      },
    ],
    onRuntimeInitialized: () => {
      if (state.state === "error") return;
      $("loading").hidden = true;
      state.state = "running";
      setInterval(saveFiles, 3000);
      document.addEventListener("visibilitychange", () => { if (document.hidden) saveFiles(); });
      window.addEventListener("pagehide", saveFiles);
      // Ends a played run with its report (?report=...), and what the run
      // has seen so far ({frame, coins, broadcasts, panels}).
      state.endRun = () => Module._tramline_end_run();
      state.progress = () => {
        const p = Module._tramline_progress();
        const text = Module.UTF8ToString(p);
        Module._free(p);
        return JSON.parse(text);
      };
      Module.callMain(args);
    },
    onRunEnded: (status, reportPath) => {
      state.status = status;
      if (reportPath) {
        try {
          state.report = Module.FS.readFile(reportPath, { encoding: "utf8" });
          $("report").textContent = state.report;
        } catch (e) {
          console.warn("tramline: no report at " + reportPath);
        }
      }
      saveFiles();
      if (state.state !== "error") state.state = "ended";
    },
    showError: showError,
    onAbort: (what) => showError("The game stopped", String(what)),
  };
  window.addEventListener("error", (e) => {
    if (state.state === "loading") showError("The game cannot start", e.message || String(e.error));
  });

  if (!window.crossOriginIsolated) {
    showError("The game cannot start",
      "this page must be served with cross-origin isolation (./tramline.sh web serve does); the game's worker threads need it");
  } else {
    const s = document.createElement("script");
    s.src = "tramline.js";
    s.onerror = () => showError("The game cannot start", "tramline.js could not be downloaded");
    document.body.appendChild(s);
  }
})();
