#!/usr/bin/env python3
"""Load and fault run of rimo-server, each case against a freshly started server on loopback addresses only.

Normal traffic (the table page) comes from 127.0.0.1; attack and bulk connections from 127.0.0.2 and up
(Linux routes all of 127.0.0.0/8 to the loopback), so that the per-address limits meet a normal client.
The front-end case runs the server behind nginx with tools/server/front-end.nginx.conf (on 127.0.0.9, TLS
with a certificate openssl makes for the run) and without it. Every loop is bounded in count and time.
Prints, per case: requests answered, p50/p99 latency of the normal traffic, the server's peak resident
memory, and accepted-versus-stored counts. Exits 1 when a case misses its mark (normal traffic answered
within 1 s at p99 and 95 % of it at least, nothing accepted lost, memory bounded, other players' uploads
answered beside an abusive client).

    load_and_faults.py --server build/release/tools/rimo-server --edition data/Vivadevi.cfg.static [--short]
"""

import argparse
import collections
import configparser
import hashlib
import ipaddress
import multiprocessing
import os
import random
import shutil
import signal
import socket
import sqlite3
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import types

BOUNDARY = "l0adB0und"
TABLE = "/rimo/highscoretable.php"
MEMORY_BOUND_MB = 256  # the growth of resident memory allowed under any case
HELD_CAP_MB = 256  # the server's cap on the memory request bodies hold at once (256 MiB, within 268 MB)
FRONT_END = "127.0.0.9"


# --- requests ---------------------------------------------------------------------------------------


def connect(port, source, timeout, via=None):
    """A connection from source to the server on 127.0.0.1:port, or through the front end via (TLS). Both ends
    are loopback addresses, or nothing is sent."""
    for address in (source, via.address if via else "127.0.0.1"):
        if not ipaddress.ip_address(address).is_loopback:
            raise ValueError("not a loopback address: " + address)
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    if via is None:
        s.connect(("127.0.0.1", port))
        return s
    try:
        s.connect((via.address, via.port))
        return via.context.wrap_socket(s, server_hostname=via.address)
    except (OSError, ssl.SSLError):
        s.close()
        raise


def read_to_close(s, limit=64 << 20):
    got = bytearray()
    while len(got) < limit:
        try:
            part = s.recv(65536)
        except (ssl.SSLEOFError, ssl.SSLZeroReturnError):
            break
        if not part:
            break
        got += part
    return bytes(got)


def status_of(reply):
    if not reply.startswith(b"HTTP/1.") or len(reply) < 12:
        return 0
    return int(reply[9:12])


def body_of(reply):
    at = reply.find(b"\r\n\r\n")
    return reply[at + 4:] if at >= 0 else b""


def request(port, raw, source="127.0.0.1", timeout=5.0, via=None):
    """One exchange on a connection of its own: (status, reply, seconds); status 0 on no reply."""
    start = time.monotonic()
    try:
        with connect(port, source, timeout, via) as s:
            s.sendall(raw)
            reply = read_to_close(s)
    except OSError:
        reply = b""
    return status_of(reply), reply, time.monotonic() - start


def get(path, extra=""):
    return ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%sConnection: close\r\n\r\n" % (path, extra)).encode()


def form(files):
    out = b""
    for name, value in (("platform", "Linux"), ("gameName", "Vivadevi"), ("gameVersion", "1.47"), ("gamePatch", "0")):
        out += ('--%s\r\nContent-Disposition: form-data; name="%s"\r\n\r\n%s\r\n' % (BOUNDARY, name, value)).encode()
    for name, filename, content in files:
        out += ('--%s\r\nContent-Disposition: form-data; name="%s"; filename="%s"\r\n'
                'Content-Type: application/octet-stream\r\n\r\n' % (BOUNDARY, name, filename)).encode()
        out += content + b"\r\n"
    return out + ("--%s--\r\n" % BOUNDARY).encode()


def post(path, body):
    head = ("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            "Content-Type: multipart/form-data; boundary=%s\r\nContent-Length: %d\r\n\r\n" % (path, BOUNDARY, len(body)))
    return head.encode() + body


def score_record(key, installation, name, score):
    """A signed 2992-byte score record with one entry, as the game uploads it."""
    record = bytearray(2992)
    record[16:24] = b"Vivadevi"
    record[48:52] = b"1.47"
    struct.pack_into("<I", record, 96, installation)
    record[100:102] = b"DE"
    entry = 104
    encoded = name.encode()
    record[entry + 16:entry + 16 + len(encoded)] = encoded
    struct.pack_into("<iiq", record, entry + 272, 3, score, 1800000000)
    struct.pack_into("<q", record, 2984, 1800000100)
    record[0:16] = hashlib.md5(struct.pack("<I", key) + bytes(record)).digest()
    return bytes(record)


def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


# --- the server -------------------------------------------------------------------------------------


class Server:
    def __init__(self, program, edition, data, options=()):
        self.program, self.edition, self.data, self.options = program, edition, data, list(options)
        self.process = None
        self.port = 0

    def start(self):
        self.process = subprocess.Popen(
            [self.program, "--port", "0", "--data", self.data, "--edition", self.edition] + self.options,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # "rimo-server: listening on http://127.0.0.1:PORT/rimo/"
        if "listening" not in line:
            raise RuntimeError("the server did not start: " + line)
        self.port = int(line.rsplit(":", 1)[1].split("/")[0])
        return self

    def memory_mb(self, field="VmHWM"):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.kill()


class FrontEnd:
    """nginx as tools/server/front-end.nginx.conf configures it, on 127.0.0.9 with a certificate made for the
    run, forwarding to the server on 127.0.0.1:backend; its files in a folder of its own."""

    REPLACED = {"listen": "{address}:{port} ssl", "ssl_certificate": "{folder}/cert.pem",
                "ssl_certificate_key": "{folder}/key.pem", "proxy_pass": "http://127.0.0.1:{backend}"}

    def __init__(self, work, backend):
        self.folder = tempfile.mkdtemp(prefix="rimo-front-", dir=work)
        # Run as root, nginx serves from unprivileged workers, which must reach the folder (and write the bodies
        # they buffer into it): the folder and the one it lies in are opened to them.
        os.chmod(work, 0o755)
        os.chmod(self.folder, 0o755)
        self.address, self.backend, self.port, self.process, self.context = FRONT_END, backend, 0, None, None

    @staticmethod
    def missing():
        """Why the front end cannot run here, or None."""
        for program in ("nginx", "openssl"):
            if not shutil.which(program, path=os.environ.get("PATH", "") + ":/usr/sbin"):
                return program + " is not installed"
        return None

    def configure(self):
        values = {"address": self.address, "port": self.port, "folder": self.folder, "backend": self.backend}
        site, listening = [], False
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "front-end.nginx.conf")) as f:
            for line in f:
                words = line.split()
                directive = words[0] if words else ""
                if directive not in self.REPLACED:
                    site.append(line)
                elif directive != "listen" or not listening:
                    indent = line[:len(line) - len(line.lstrip())]
                    site.append("%s%s %s;\n" % (indent, directive, self.REPLACED[directive].format(**values)))
                    listening = listening or directive == "listen"
        with open(os.path.join(self.folder, "site.conf"), "w") as f:
            f.writelines(site)
        temps = "".join("    %s_temp_path %s/%s;\n" % (t, self.folder, t)
                        for t in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        with open(os.path.join(self.folder, "nginx.conf"), "w") as f:
            f.write("worker_processes auto;\npid %s/nginx.pid;\nerror_log %s/error.log warn;\n"
                    "events { worker_connections 2048; }\nhttp {\n    access_log off;\n%s"
                    "    include %s/site.conf;\n}\n" % (self.folder, self.folder, temps, self.folder))

    def start(self):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=" + self.address, "-addext", "subjectAltName=IP:" + self.address,
                        "-keyout", os.path.join(self.folder, "key.pem"),
                        "-out", os.path.join(self.folder, "cert.pem")], check=True, capture_output=True)
        self.certificate = os.path.join(self.folder, "cert.pem")
        self.context = ssl.create_default_context(cafile=self.certificate)
        nginx = shutil.which("nginx", path=os.environ.get("PATH", "") + ":/usr/sbin")
        for _ in range(3):  # the port is free when chosen; another program may take it before nginx does
            with socket.socket() as probe:
                probe.bind((self.address, 0))
                self.port = probe.getsockname()[1]
            self.configure()
            self.process = subprocess.Popen(
                [nginx, "-p", self.folder, "-c", os.path.join(self.folder, "nginx.conf"), "-e",
                 os.path.join(self.folder, "error.log"), "-g", "daemon off;"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end = time.monotonic() + 30
            while time.monotonic() < end and self.process.poll() is None:
                try:
                    socket.create_connection((self.address, self.port), timeout=1).close()
                    return self
                except OSError:
                    time.sleep(0.05)
            self.stop()
        raise RuntimeError("nginx did not start: " + open(os.path.join(self.folder, "error.log")).read())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)


class NormalTraffic(threading.Thread):
    """The table page from 127.0.0.1 at a steady rate until stopped or the time is up."""

    def __init__(self, port, per_second, seconds, source="127.0.0.1", via=None):
        super().__init__(daemon=True)
        self.port, self.interval, self.seconds, self.source = port, 1.0 / per_second, seconds, source
        self.via = via
        self.latencies, self.answered, self.sent = [], 0, 0
        self.done = threading.Event()

    def run(self):
        end = time.monotonic() + self.seconds
        next_at = time.monotonic()
        while time.monotonic() < end and not self.done.is_set():
            status, _, seconds = request(self.port, get(TABLE), self.source, timeout=5.0, via=self.via)
            self.sent += 1
            self.answered += status == 200
            self.latencies.append(seconds if status == 200 else 5.0)
            next_at += self.interval
            self.done.wait(max(0.0, next_at - time.monotonic()))

    def figures(self):
        return {"answered": "%d/%d" % (self.answered, self.sent),
                "p50_ms": round(1000 * percentile(self.latencies, 50), 1),
                "p99_ms": round(1000 * percentile(self.latencies, 99), 1)}

    def held(self):
        return self.sent > 0 and self.answered >= 0.95 * self.sent and percentile(self.latencies, 99) < 1.0


def attack_address(n):
    """The n-th attack address: 127.0.0.2 and up, then 127.0.1.x and so on."""
    n += 2
    return "127.0.%d.%d" % (n // 250, n % 250 + (1 if n // 250 else 0))


def stored_counts(data):
    reports = [d for d in os.listdir(os.path.join(data, "crashreports")) if not d.startswith(".")]
    with sqlite3.connect(os.path.join(data, "scores.sqlite")) as db:
        rows = db.execute("SELECT COUNT(*) FROM scores").fetchone()[0]
    return len(reports), rows


# --- the cases --------------------------------------------------------------------------------------


# The upload cases measure the server itself: no per-client rate, daily budget or daily total in the way.
UNLIMITED_UPLOADS = ["--uploads-per-minute", "0", "--reports-per-day", "0", "--report-bytes-per-day", "0",
                     "--score-uploads-per-day", "0", "--total-reports-per-day", "0",
                     "--total-report-bytes-per-day", "0", "--total-score-rows-per-day", "0"]


def case_uploads(ctx):
    """Concurrent uploads (score records and crash reports, half each) at rising concurrency."""
    results = []
    levels = [8] if ctx.short else [1, 4, 16, 32, 64]
    for level in levels:
        data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
        server = Server(ctx.program, ctx.edition, data, UNLIMITED_UPLOADS).start()
        normal = NormalTraffic(server.port, 10, ctx.seconds)
        normal.start()
        latencies, accepted_reports, accepted_scores, lock = [], [0], [0], threading.Lock()
        end = time.monotonic() + ctx.seconds

        def uploader(index):
            n = 0
            while time.monotonic() < end:
                n += 1
                if n % 2:
                    body = form([("HSTfile", "Vivadevi.hst",
                                  score_record(ctx.key, index * 100000 + n, "Load %d" % index, n))])
                    status, _, seconds = request(server.port, post("/rimo/highscoreupload.php", body),
                                                 attack_address(index))
                    counter = accepted_scores
                else:
                    body = form([("crashlog", "crash.log", os.urandom(3000))])
                    status, _, seconds = request(server.port, post("/rimo/crashreport.php", body),
                                                 attack_address(index))
                    counter = accepted_reports
                with lock:
                    latencies.append(seconds if status == 200 else 5.0)
                    counter[0] += status == 200

        threads = [threading.Thread(target=uploader, args=(i,), daemon=True) for i in range(level)]
        started = time.monotonic()
        for t in threads:
            t.start()
        for t in threads:
            t.join(ctx.seconds + 30)
        elapsed = time.monotonic() - started
        normal.done.set()
        normal.join(10)
        reports, rows = stored_counts(data)
        figures = {"concurrency": level, "uploads": len(latencies),
                   "uploads_per_s": round(len(latencies) / elapsed, 1),
                   "upload_p50_ms": round(1000 * percentile(latencies, 50), 1),
                   "upload_p99_ms": round(1000 * percentile(latencies, 99), 1),
                   "normal": normal.figures(), "rss_peak_mb": round(server.memory_mb(), 1),
                   "reports_accepted_stored": "%d/%d" % (accepted_reports[0], reports),
                   "scores_accepted_stored": "%d/%d" % (accepted_scores[0], rows)}
        server.stop()
        ok = reports == accepted_reports[0] and rows == accepted_scores[0]
        results.append((figures, ok))
    held = [f["uploads_per_s"] for f, _ in results if f["upload_p99_ms"] < 1000]
    return {"levels": [f for f, _ in results], "held_uploads_per_s": max(held) if held else 0}, all(
        ok for _, ok in results)


def case_slow_idle(ctx):
    """200 idle connections and 8 that send one byte a second, beside normal traffic; in the full form long
    enough for the idle timeout and the request deadline to close them."""
    data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
    server = Server(ctx.program, ctx.edition, data).start()
    base = server.memory_mb("VmRSS")
    idle, refused = [], 0
    for i in range(200):
        try:
            idle.append(connect(server.port, attack_address(i // 8), 2.0))
        except OSError:
            refused += 1
    slow = [connect(server.port, attack_address(100 + i), 2.0) for i in range(8)]
    stop = threading.Event()
    slow_cut = [0]

    def dribble(s):
        payload = b"POST /rimo/crashreport.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n" + b"x" * 999
        for byte in payload:
            if stop.wait(1.0):
                return
            try:
                s.send(bytes([byte]))
            except OSError:
                slow_cut[0] += 1
                return

    dribblers = [threading.Thread(target=dribble, args=(s,), daemon=True) for s in slow]
    for t in dribblers:
        t.start()
    seconds = ctx.seconds if ctx.short else 40
    normal = NormalTraffic(server.port, 20, seconds)
    normal.start()
    normal.join(seconds + 30)
    stop.set()
    for t in dribblers:
        t.join(5)
    closed_by_server = 0
    for s in idle:
        s.setblocking(False)
        try:
            closed_by_server += s.recv(1) == b""
        except BlockingIOError:
            pass
        except OSError:
            closed_by_server += 1
        s.close()
    for s in slow:
        s.close()
    figures = {"normal": normal.figures(), "idle_opened": len(idle), "idle_refused": refused,
               "idle_closed_by_server": closed_by_server, "slow_cut_by_deadline": slow_cut[0],
               "rss_peak_mb": round(server.memory_mb(), 1)}
    ok = normal.held() and server.memory_mb() < base + MEMORY_BOUND_MB
    server.stop()
    return figures, ok


def case_connection_cap(ctx):
    """The total connection cap (512) taken by idle connections, 16 from each of 32 addresses: one more
    client is not refused but waits in the listen queue until the idle timeout frees a place (3 s in the
    short form, the default 10 s in the full)."""
    idle_timeout = 3 if ctx.short else 10
    data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
    server = Server(ctx.program, ctx.edition, data, ["--idle-timeout", str(idle_timeout)]).start()
    idle = []
    for i in range(512):
        try:
            idle.append(connect(server.port, attack_address(i // 16), 5.0))
        except OSError:
            break
    time.sleep(0.5)  # the server takes them from the listen queue
    status, _, seconds = request(server.port, get(TABLE), "127.0.0.1", timeout=idle_timeout + 30)
    for s in idle:
        s.close()
    server.stop()
    figures = {"idle_connections": len(idle), "one_more": "status %d after %.1f s" % (status, seconds),
               "idle_timeout_s": idle_timeout}
    return figures, len(idle) == 512 and status == 200 and seconds < idle_timeout + 10


def case_range(ctx):
    """16 clients at once asking for the table page in 2,601 ranges."""
    data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
    server = Server(ctx.program, ctx.edition, data).start()
    base = server.memory_mb("VmRSS")
    _, page, _ = request(server.port, get(TABLE))
    ranges = get(TABLE, "Range: bytes=" + ",".join(["0-"] * 2601) + "\r\n")
    normal = NormalTraffic(server.port, 20, ctx.seconds)
    normal.start()
    end = time.monotonic() + ctx.seconds
    largest, answered, sent, lock = [0], [0], [0], threading.Lock()

    def asker(index):
        while time.monotonic() < end:
            status, reply, _ = request(server.port, ranges, attack_address(index))
            with lock:
                sent[0] += 1
                answered[0] += status != 0
                largest[0] = max(largest[0], len(body_of(reply)))

    threads = [threading.Thread(target=asker, args=(i,), daemon=True) for i in range(16)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(ctx.seconds + 30)
    normal.join(30)
    figures = {"range_requests": "%d/%d answered" % (answered[0], sent[0]), "largest_reply": largest[0],
               "page_size": len(body_of(page)), "normal": normal.figures(),
               "rss_peak_mb": round(server.memory_mb(), 1)}
    ok = normal.held() and largest[0] <= len(body_of(page)) and server.memory_mb() < base + MEMORY_BOUND_MB
    server.stop()
    return figures, ok


def case_chunked(ctx):
    """Chunked crash reports of 300 MiB (30 MiB in the short form), 4 at once, beside normal traffic."""
    data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
    server = Server(ctx.program, ctx.edition, data).start()
    base = server.memory_mb("VmRSS")
    size = (30 if ctx.short else 300) << 20
    normal = NormalTraffic(server.port, 20, ctx.seconds)
    normal.start()
    outcomes, lock = [], threading.Lock()

    def sender(index):
        head = ("POST /rimo/crashreport.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                "Content-Type: multipart/form-data; boundary=%s\r\nTransfer-Encoding: chunked\r\n\r\n" % BOUNDARY)
        body = form([("crashlog", "crash.log", b"")])[:-len(BOUNDARY) - 8]
        chunk = b"x" * 65536
        sent, status = 0, 0
        try:
            with connect(server.port, attack_address(index), 10.0) as s:
                s.sendall(head.encode() + b"%x\r\n" % len(body) + body + b"\r\n")
                while sent < size:
                    s.sendall(b"%x\r\n" % len(chunk) + chunk + b"\r\n")
                    sent += len(chunk)
                s.sendall(b"\r\n--%s--\r\n" % BOUNDARY.encode())
                status = status_of(read_to_close(s))
        except OSError:
            pass
        with lock:
            outcomes.append((sent, status))

    threads = [threading.Thread(target=sender, args=(i,), daemon=True) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    normal.join(ctx.seconds + 30)
    reports, _ = stored_counts(data)
    figures = {"bodies": ["%.1f MiB sent, status %d" % (sent / 1048576.0, status) for sent, status in outcomes],
               "reports_accepted_stored": "0/%d" % reports, "normal": normal.figures(),
               "rss_peak_mb": round(server.memory_mb(), 1)}
    ok = (reports == 0 and all(status in (0, 413) for _, status in outcomes) and normal.held()
          and server.memory_mb() < base + MEMORY_BOUND_MB)
    server.stop()
    return figures, ok


def case_kill(ctx):
    """Uploads while the server is killed with SIGKILL and started again on the same data."""
    data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
    restarts = 6 if ctx.short else 100
    accepted_reports, accepted_scores, lock = {}, set(), threading.Lock()
    answered, sent = [0], [0]
    for run in range(restarts):
        server = Server(ctx.program, ctx.edition, data, UNLIMITED_UPLOADS).start()
        stop = threading.Event()

        def uploader(index):
            n = 0
            while not stop.is_set():
                n += 1
                if n % 2:
                    installation = (run * 64 + index) * 10000 + n
                    body = form([("HSTfile", "Vivadevi.hst", score_record(ctx.key, installation, "Kill", n))])
                    status, _, _ = request(server.port, post("/rimo/highscoreupload.php", body),
                                           attack_address(index), timeout=3.0)
                    if status == 200:
                        with lock:
                            accepted_scores.add(installation)
                else:
                    content = os.urandom(2000)
                    body = form([("crashlog", "crash.log", content)])
                    status, reply, _ = request(server.port, post("/rimo/crashreport.php", body),
                                               attack_address(index), timeout=3.0)
                    if status == 200:
                        report = body_of(reply).split(b"Report ")[1].split(b",")[0].decode()
                        with lock:
                            accepted_reports[report] = hashlib.sha256(content).hexdigest()
                with lock:
                    sent[0] += 1
                    answered[0] += status != 0

        threads = [threading.Thread(target=uploader, args=(i,), daemon=True) for i in range(8)]
        for t in threads:
            t.start()
        time.sleep(random.uniform(0.1, 0.4))  # the moment of the kill, at random within the uploads
        stop.set()  # no new uploads; those in flight meet the kill
        server.kill()
        for t in threads:
            t.join(10)
    lost_reports = 0
    for report, digest in accepted_reports.items():
        path = os.path.join(data, "crashreports", report, "00-crash.log")
        try:
            with open(path, "rb") as f:
                lost_reports += hashlib.sha256(f.read()).hexdigest() != digest
        except OSError:
            lost_reports += 1
    with sqlite3.connect(os.path.join(data, "scores.sqlite")) as db:
        stored = {row[0] for row in db.execute("SELECT installation FROM scores")}
    lost_scores = len(accepted_scores - stored)
    figures = {"restarts": restarts, "requests": "%d/%d answered" % (answered[0], sent[0]),
               "reports_accepted_stored_intact": "%d/%d" % (len(accepted_reports), len(accepted_reports) - lost_reports),
               "scores_accepted_stored": "%d/%d" % (len(accepted_scores), len(accepted_scores) - lost_scores),
               "lost": lost_reports + lost_scores}
    return figures, lost_reports + lost_scores == 0 and len(accepted_reports) > 0


# Requests a front end of another kind could read differently from the server (each followed by a request
# hidden in its body): what the HTTPS front end answers to them.
FRAMING = [
    ("length and chunked", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                           b"Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"),
    ("two lengths", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n"),
    ("blank before the colon", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding : chunked\r\n\r\n"),
    ("unknown coding", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n"),
    ("no Host", b"GET /rimo/nettest.php HTTP/1.1\r\n\r\n"),
    ("length -1", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n"),
    ("length abc", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n"),
    ("length 5, 5", b"POST /rimo/nettest.php HTTP/1.1\r\nHost: x\r\nContent-Length: 5, 5\r\n\r\n"),
]


def _via(front_end):
    """The front end as connect() takes it, in a process of its own, from (address, port, certificate)."""
    if not front_end:
        return None
    address, front_port, certificate = front_end
    return types.SimpleNamespace(address=address, port=front_port, context=ssl.create_default_context(cafile=certificate))


def _flood_process(port, front_end, source, threads, seconds, results):
    via = _via(front_end)
    counts, lock, end = collections.Counter(), threading.Lock(), time.monotonic() + seconds

    def asker():
        while time.monotonic() < end:
            status, _, _ = request(port, get(TABLE), source, 5.0, via)
            with lock:
                counts[status] += 1

    workers = [threading.Thread(target=asker, daemon=True) for _ in range(threads)]
    for t in workers:
        t.start()
    for t in workers:
        t.join(seconds + 30)
    results.put(dict(counts))


def flood(port, via, source, connections, seconds):
    """Table-page requests from source, connections of them at once, for seconds; in four processes of their
    own, so that the load script's interpreter does not slow the normal traffic it measures (started afresh:
    a process forked while other threads run may inherit a lock one of them held). Returns a call that waits
    for them and gives the count of each status (0: no reply)."""
    spawned = multiprocessing.get_context("spawn")
    results = spawned.Queue()
    front_end = (via.address, via.port, via.certificate) if via else None
    processes = [spawned.Process(target=_flood_process, daemon=True,
                                 args=(port, front_end, source, connections // 4, seconds, results))
                 for _ in range(4)]
    for p in processes:
        p.start()

    return lambda: gathered(processes, results, seconds + 60)


def gathered(processes, results, timeout):
    """The counts each of processes puts on results, added up, once they have all ended."""
    total = collections.Counter()
    for _ in processes:
        total.update(results.get(timeout=timeout))
    for p in processes:
        p.join(10)
    return dict(total)


def stand_in_missing(reason):
    """A case that cannot run here: skipped on a developer's machine, failed in CI (CI=true)."""
    if os.environ.get("CI") == "true":
        return {"failed": reason}, False
    return {"skipped": reason}, True


def abusive_client(ctx, server, front):
    """The front-end case's traffic against one server, through front (or straight when None): its figures,
    and whether the normal player and the other players were answered."""
    normal = NormalTraffic(server.port, 10, ctx.seconds, source="127.0.0.3", via=front)
    abuser = "127.0.0.20"
    normal.start()
    pages = flood(server.port, front, abuser, 64, ctx.seconds)
    uploads = collections.Counter()
    for n in range(40):
        body = form([("HSTfile", "Vivadevi.hst", score_record(ctx.key, 1000 + n, "Abuser", n))])
        uploads[request(server.port, post("/rimo/highscoreupload.php", body), abuser, 10.0, front)[0]] += 1
    players = []
    for i in range(5):
        body = form([("HSTfile", "Vivadevi.hst", score_record(ctx.key, 2000 + i, "Player %d" % i, 100))])
        players.append(request(server.port, post("/rimo/highscoreupload.php", body), "127.0.0.%d" % (21 + i),
                               10.0, front)[0])
    body = form([("crashlog", "crash.log", os.urandom(3000))])
    players.append(request(server.port, post("/rimo/crashreport.php", body), "127.0.0.26", 10.0, front)[0])
    normal.join(ctx.seconds + 30)
    figures = {"normal_player": normal.figures(), "abuser_pages": pages(), "abuser_uploads": dict(uploads),
               "other_players_uploads": players, "rss_peak_mb": round(server.memory_mb(), 1)}
    if front:
        framing = {}
        for what, raw in FRAMING:
            _, reply, _ = request(server.port, raw + get("/rimo/onlinehelp.php"), "127.0.0.4", 15.0, front)
            framing[what] = "%d (%d reply)" % (status_of(reply), reply.count(b"HTTP/1."))
        figures["framing_answered_by_front_end"] = framing
    return figures, normal.held() and all(status == 200 for status in players)


def case_front_end(ctx):
    """One abusive client (64 table-page requests at once and back-to-back score uploads from one address)
    beside a normal player's pages and six other players' uploads: through the HTTPS front end (nginx, the
    server trusting its X-Forwarded-For) and without it. Through the front end also the requests of
    FRAMING, to show what it answers itself."""
    missing = FrontEnd.missing()
    if missing:
        return stand_in_missing(missing)
    runs, ok = {}, True
    for mode in ("front end", "direct"):
        data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
        server = Server(ctx.program, ctx.edition, data,
                        ["--front-end", "127.0.0.1"] if mode == "front end" else []).start()
        front = None
        try:  # neither nginx nor the server outlives a case that fails
            if mode == "front end":
                front = FrontEnd(ctx.work, server.port).start()
            runs[mode], held = abusive_client(ctx, server, front)
        finally:
            if front:
                front.stop()
            server.stop()
        ok = ok and held
    return runs, ok


HOLD_DRIBBLE_S = 3.0  # a held body's next byte comes within this, well within the idle timeouts (10 s)
HOLD_KEPT_BACK = 64  # bytes of a held body never sent: its last byte, and one to dribble every HOLD_DRIBBLE_S


def _hold_process(port, front_end, sources, per_source, size, ready, stop, results):
    """One process's share of a held-bodies attack: per_source connections from each source, each declaring a
    body of size bytes, sending all of it but HOLD_KEPT_BACK bytes and then one byte every HOLD_DRIBBLE_S, so
    that it is never idle; a connection the server (or the front end) cuts or answers is opened again at once.
    Puts True on ready once every connection has been opened and its body sent once (or has failed), holds until
    stop is set, then puts its counts: connections opened, ended while held (by the status of their reply, 0 for
    none), and held at the stop."""
    via = _via(front_end)
    head = ("POST /rimo/crashreport.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
            "boundary=%s\r\nContent-Length: %d\r\n\r\n" % (BOUNDARY, size)).encode()
    stalled = head + b"x" * (size - HOLD_KEPT_BACK)
    counts, lock = collections.Counter(), threading.Lock()
    total, tried, all_tried = len(sources) * per_source, [0], threading.Event()

    def held_until_cut(s):
        """Dribbles into s until stop or the far end ends it; the status of the far end's reply (0: cut
        unanswered), or None when still held at the stop. Reads without waiting: over TLS the socket is also
        readable for the handshake's own late messages, which carry no reply."""
        s.setblocking(False)
        for _ in range(HOLD_KEPT_BACK - 1):
            if stop.wait(HOLD_DRIBBLE_S):
                return None
            try:
                return status_of(s.recv(65536))
            except (BlockingIOError, ssl.SSLWantReadError):
                pass  # nothing from the far end: still held
            except (OSError, ssl.SSLError):
                return 0
            try:
                s.send(b"x")
            except (OSError, ssl.SSLError):
                return 0
        return None  # not reached within a window: the bytes kept back last over three minutes

    def holder(source):
        waiting = True
        while not stop.is_set():
            s = None
            try:
                s = connect(port, source, 30.0, via)
                s.sendall(stalled)
                with lock:
                    counts["opened"] += 1
            except (OSError, ssl.SSLError):
                with lock:
                    counts["failed to open"] += 1
                if s:
                    s.close()
                s = None
            if waiting:  # counted once, and held at once: a body left waiting would meet the idle timeout
                waiting = False
                with lock:
                    tried[0] += 1
                    if tried[0] == total:
                        all_tried.set()
            if s is None:
                stop.wait(0.2)
                continue
            outcome = held_until_cut(s)
            with lock:
                counts["held at the stop" if outcome is None else "ended while held, status %d" % outcome] += 1
            s.close()

    threads = [threading.Thread(target=holder, args=(source,), daemon=True)
               for source in sources for _ in range(per_source)]
    for t in threads:
        t.start()
    all_tried.wait(600)
    ready.put(True)
    for t in threads:
        t.join(HOLD_DRIBBLE_S + 60)
    results.put(dict(counts))


def hold_bodies(port, via, sources, per_source, size):
    """A held-bodies attack from sources in four processes of their own (as flood() runs its own); returns once
    every connection was opened and its body sent once, with a call that ends the attack and gives its
    counts."""
    spawned = multiprocessing.get_context("spawn")
    ready, results, stop = spawned.Queue(), spawned.Queue(), spawned.Event()
    front_end = (via.address, via.port, via.certificate) if via else None
    shares = [sources[k::4] for k in range(4) if sources[k::4]]
    processes = [spawned.Process(target=_hold_process, daemon=True,
                                 args=(port, front_end, share, per_source, size, ready, stop, results))
                 for share in shares]
    for p in processes:
        p.start()
    for _ in processes:
        ready.get(timeout=600)

    def end():
        stop.set()
        return gathered(processes, results, HOLD_DRIBBLE_S + 120)
    return end


def held_bodies_run(ctx, attackers, mode):
    """One run of the held-bodies case: attackers addresses (127.0.0.2 and up) holding 16 bodies of 8 MiB each
    for the whole window, beside the table page from 127.0.0.1 and five other players' uploads in turn (a score
    record, then a 1 MB error report), straight to the server or through the front end. Its figures, whether
    every other player was answered (none refused, the table page within its mark), and whether the server's
    memory stayed bounded."""
    data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
    server = Server(ctx.program, ctx.edition, data,
                    UNLIMITED_UPLOADS + (["--front-end", "127.0.0.1"] if mode == "front end" else [])).start()
    front = None
    try:  # neither nginx nor the server outlives a run that fails
        if mode == "front end":
            front = FrontEnd(ctx.work, server.port).start()
        base = server.memory_mb("VmRSS")
        started = time.monotonic()
        attack = hold_bodies(server.port, front, [attack_address(a) for a in range(attackers)], 16, 8 << 20)
        in_place = time.monotonic() - started
        window = ctx.seconds
        normal = NormalTraffic(server.port, 10, window, via=front)
        normal.start()
        uploads, slow, end, n = collections.Counter(), collections.Counter(), time.monotonic() + window, 0
        while time.monotonic() < end:
            n += 1
            player = attack_address(240 + n % 5)
            if n % 2:
                kind, path = "score", "/rimo/highscoreupload.php"
                body = form([("HSTfile", "Vivadevi.hst", score_record(ctx.key, 3000 + n, "Player", n))])
            else:
                kind, path = "report", "/rimo/crashreport.php"
                body = form([("crashlog", "crash.log", os.urandom(1 << 20))])
            status, _, seconds = request(server.port, post(path, body), player, 10.0, front)
            uploads["%s %d" % (kind, status)] += 1
            slow[kind] += seconds > 1.0
        normal.join(window + 30)
        peak = server.memory_mb()
        counts = attack()
    finally:
        if front:
            front.stop()
        server.stop()
    figures = {"mode": mode, "addresses": attackers, "attack_in_place_s": round(in_place, 1),
               "window_s": window, "attack": counts, "other_players_uploads": dict(uploads),
               "other_players_over_1s": dict(slow), "normal": normal.figures(), "rss_peak_mb": round(peak, 1),
               "rss_growth_mb": round(peak - base, 1)}
    refused = sum(count for outcome, count in uploads.items() if not outcome.endswith(" 200"))
    return figures, normal.held() and refused == 0, peak - base < HELD_CAP_MB * 1.048576 + 32


def case_held_bodies(ctx):
    """Addresses that each hold 16 connections, each declaring a body of 8 MiB, sending all but its last bytes
    and then a byte every few seconds for the whole measuring window (opened again when cut), beside the table
    page and five other players' uploads: 3 addresses straight to the server; in the full form also 40 through
    the HTTPS front end (which reads bodies whole before it forwards them), and 40 straight to the server. Any
    refusal of another player, or memory beyond the cap on held bodies and a fixed overhead, fails a run; the
    last is held to its memory only: 40 addresses straight to the server hold more connections (640) than the
    server takes at once (512) and would hold more memory than its total for bodies, so the others are starved
    there, and its figures show what a host without the front end meets."""
    runs, ok = [], True
    plan = [(3, "direct", True)]
    if not ctx.short:
        missing = FrontEnd.missing()
        if missing:
            return stand_in_missing(missing)
        plan += [(40, "front end", True), (40, "direct", False)]
    for attackers, mode, marked in plan:
        figures, answered, bounded = held_bodies_run(ctx, attackers, mode)
        figures["others_answered"] = answered if marked else "%s (not a mark here)" % answered
        runs.append(figures)
        ok = ok and bounded and (answered or not marked)
    return {"runs": runs}, ok


def case_slowhttptest(ctx):
    """slowhttptest (when installed) in its slowloris, slow-body and slow-read modes, 500 connections from
    127.0.0.1 for 60 s (10 s in the short form) against the table page and the upload route; the normal
    traffic comes from 127.0.0.2 there. Not among the default cases."""
    import csv
    import shutil
    if not shutil.which("slowhttptest"):
        return {"skipped": "slowhttptest is not installed"}, True
    seconds = 10 if ctx.short else 60
    modes = {"slowloris": ["-H"], "slow-body": ["-B", "-s", "8192"],
             "slow-read": ["-X", "-k", "3", "-n", "1", "-w", "1", "-y", "64", "-z", "5"]}
    runs, ok = [], True
    for mode, flags in modes.items():
        for path in (TABLE, "/rimo/highscoreupload.php"):
            data = tempfile.mkdtemp(prefix="rimo-load-", dir=ctx.work)
            server = Server(ctx.program, ctx.edition, data).start()
            base = server.memory_mb("VmRSS")
            normal = NormalTraffic(server.port, 10, seconds + 5, source="127.0.0.2")
            prefix = os.path.join(data, "slow")
            tool = subprocess.Popen(["slowhttptest", "-c", "500", "-r", "200", "-i", "5", "-l", str(seconds), "-p", "3",
                                     "-g", "-o", prefix, "-u", "http://127.0.0.1:%d%s" % (server.port, path)] + flags,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            normal.start()
            tool.wait(timeout=seconds + 120)
            normal.done.set()
            normal.join(30)
            rows = []
            if os.path.exists(prefix + ".csv"):
                with open(prefix + ".csv") as f:
                    rows = list(csv.DictReader(f))
            # Columns: Seconds, Closed, Pending, Connected, Service Available (0 while its own probe fails;
            # the probe comes from 127.0.0.1 too, so it meets the per-address cap like the attack).
            connected = max((int(r.get("Connected", 0)) for r in rows), default=0)
            closed = int(rows[-1].get("Closed", 0)) if rows else 0
            available = sum(1 for r in rows if r.get("Service Available", "0").strip() != "0")
            figures = {"mode": mode, "path": path, "tool_most_connected": connected, "tool_closed": closed,
                       "tool_probe_available_s": "%d/%d" % (available, len(rows)), "normal_from_127.0.0.2":
                       normal.figures(), "rss_peak_mb": round(server.memory_mb(), 1)}
            held = normal.held() and server.memory_mb() < base + MEMORY_BOUND_MB
            ok = ok and held
            runs.append(figures)
            server.stop()
    return {"runs": runs}, ok


CASES = {"uploads": case_uploads, "slow-idle": case_slow_idle, "connection-cap": case_connection_cap,
         "range": case_range, "chunked": case_chunked, "kill": case_kill, "front-end": case_front_end,
         "held-bodies": case_held_bodies}
EXTRA_CASES = {"slowhttptest": case_slowhttptest}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--server", required=True, help="the rimo-server program")
    parser.add_argument("--edition", required=True, help="edition settings with [Online] scoreUploadKey")
    parser.add_argument("--short", action="store_true", help="the short form, within a minute")
    parser.add_argument("--cases", default=",".join(CASES),
                        help="which cases, comma-separated, of: " + ", ".join(list(CASES) + list(EXTRA_CASES)))
    args = parser.parse_args()
    settings = configparser.ConfigParser(strict=False)
    with open(args.edition, encoding="utf-8", errors="replace") as f:
        settings.read_string(f.read())
    ctx = argparse.Namespace(program=os.path.abspath(args.server), edition=os.path.abspath(args.edition),
                             short=args.short, seconds=3 if args.short else 20,
                             key=int(settings["Online"]["scoreUploadKey"]) & 0xFFFFFFFF)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="rimo-load-") as work:
        ctx.work = work
        for name in args.cases.split(","):
            started = time.monotonic()
            figures, ok = {**CASES, **EXTRA_CASES}[name](ctx)
            failed += not ok
            print("%-14s %s  %.0f s  %s" % (name, "held" if ok else "FAILED", time.monotonic() - started, figures))
            sys.stdout.flush()
    passed = len(args.cases.split(",")) - failed
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
