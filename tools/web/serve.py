#!/usr/bin/env python3
"""Serves the web build (build/web) on 127.0.0.1 for a browser on this machine.

The game's worker threads share memory with the page, which browsers allow
only to a cross-origin isolated page: every answer carries the two headers
that make it so. Answers are gzip-compressed when the browser accepts it, as
a production server would send them.
"""
import argparse
import gzip
import http.server
import os
import socketserver
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".css": "text/css", ".pack": "application/octet-stream", ".json": "application/json",
         ".txt": "text/plain; charset=utf-8"}


# Compressed bodies by (path, modification time, size): each file is
# compressed once, not on every request.
_compressed = {}
_compressed_lock = threading.Lock()


def compressed(path):
    st = os.stat(path)
    key = (path, st.st_mtime_ns, st.st_size)
    with _compressed_lock:
        body = _compressed.get(key)
    if body is None:
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=6)
        with _compressed_lock:
            _compressed[key] = body
    return body


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().do_GET()
        body = compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dir", default="build/web")
    ap.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "tramline.js")):
        sys.exit(f"serve: {args.dir} has no build of the page; run ./tramline.sh web first")
    os.chdir(args.dir)
    server = Server(("127.0.0.1", args.port), Handler)
    server.quiet = args.quiet
    print(f"Tramline is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
