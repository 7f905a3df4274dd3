#!/usr/bin/python3
"""Waits until loopback servers answer as they do when ready.

usage: waitgreet.py [--timeout SECONDS] [--pid PID] CHECK...
CHECK is NAME:PORT:MODE[:PREFIX] with MODE one of
  greet  the first line the server sends starts with PREFIX
  tls    the same after a TLS handshake (any certificate)
  echo   a line sent comes back unchanged
  time   the server sends 4 bytes
With --pid, a check fails at once when that process has ended.
Exits 0 when every check passed, else 1 naming the server that did not answer.
"""

import os
import socket
import ssl
import sys
import time


def alive(pid):
    if pid is None:
        return True
    try:
        with open("/proc/%d/status" % pid) as f:
            return not any(l.startswith("State:") and "Z" in l.split()[1] for l in f)
    except OSError:
        return False


def read_line(sock, deadline):
    data = b""
    while b"\n" not in data and len(data) < 4096:
        sock.settimeout(max(0.05, deadline - time.monotonic()))
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data


def attempt(port, mode, prefix, deadline):
    """One try; returns None when ready, else what was seen."""
    with socket.create_connection(("127.0.0.1", port), timeout=1.0) as raw:
        sock = raw
        if mode == "tls":
            ctx = ssl.create_default_context()
            ctx.check_hostname = False
            ctx.verify_mode = ssl.CERT_NONE
            sock = ctx.wrap_socket(raw, server_hostname="localhost")
        if mode == "echo":
            sock.sendall(b"ready?\r\n")
            got = read_line(sock, min(deadline, time.monotonic() + 1.0))
            return None if got == b"ready?\r\n" else got
        if mode == "time":
            got = b""
            while len(got) < 4:
                sock.settimeout(1.0)
                chunk = sock.recv(4 - len(got))
                if not chunk:
                    break
                got += chunk
            return None if len(got) == 4 else got
        got = read_line(sock, min(deadline, time.monotonic() + 2.0))
        return None if got.startswith(prefix.encode()) else got


def main(argv):
    timeout, pid, checks = 20.0, None, []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--timeout":
            timeout = float(args.pop(0))
        elif a == "--pid":
            pid = int(args.pop(0))
        else:
            parts = a.split(":", 3)
            if len(parts) < 3 or parts[2] not in ("greet", "tls", "echo", "time"):
                print("waitgreet: bad check %r" % a, file=sys.stderr)
                return 2
            parts += [""] * (4 - len(parts))
            checks.append((parts[0], int(parts[1]), parts[2], parts[3]))
    deadline = time.monotonic() + timeout
    for name, port, mode, prefix in checks:
        last = "no connection"
        while True:
            if not alive(pid):
                print("%s (port %d) did not come up: its process %d has ended" % (name, port, pid),
                      file=sys.stderr)
                return 1
            try:
                seen = attempt(port, mode, prefix, deadline)
                if seen is None:
                    break
                last = "unexpected answer %r" % seen[:200]
            except (OSError, ssl.SSLError) as e:
                last = str(e) or e.__class__.__name__
            if time.monotonic() >= deadline:
                print("%s (port %d) did not come up within %.0f s: %s" % (name, port, timeout, last),
                      file=sys.stderr)
                return 1
            time.sleep(0.05)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
