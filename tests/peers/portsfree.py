#!/usr/bin/python3
"""Checks that loopback ports are free before the servers bind them.

usage: portsfree.py NAME:PORT[/udp]...
Exits 0 when none is bound, else 1 with one line per bound port naming the
process that holds it (from /proc/net and /proc/PID/fd).
"""

import os
import sys


def bound_inodes(proto, port):
    """Inodes of sockets bound to port (TCP: listening only)."""
    found = set()
    for fam in (proto, proto + "6"):
        try:
            with open("/proc/net/" + fam) as f:
                next(f)
                for line in f:
                    cols = line.split()
                    local, state, inode = cols[1], cols[3], cols[9]
                    if int(local.rsplit(":", 1)[1], 16) != port:
                        continue
                    if proto == "tcp" and state != "0A":  # LISTEN
                        continue
                    found.add(inode)
        except OSError:
            pass
    return found


def holders(inodes):
    names = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            for fd in os.listdir("/proc/%s/fd" % pid):
                link = os.readlink("/proc/%s/fd/%s" % (pid, fd))
                if link.startswith("socket:[") and link[8:-1] in inodes:
                    with open("/proc/%s/cmdline" % pid, "rb") as c:
                        cmd = c.read().replace(b"\0", b" ").decode(errors="replace").strip()
                    names.append("pid %s (%s)" % (pid, cmd[:160]))
                    break
        except OSError:
            continue
    return names


def main(argv):
    busy = 0
    for item in argv:
        name, port = item.split(":", 1)
        proto = "tcp"
        if port.endswith("/udp"):
            proto, port = "udp", port[:-4]
        inodes = bound_inodes(proto, int(port))
        if inodes:
            who = ", ".join(holders(inodes)) or "an unknown process"
            print("port %s/%s for %s is already in use by %s" % (port, proto, name, who), file=sys.stderr)
            busy += 1
    return 1 if busy else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
