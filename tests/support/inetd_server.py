"""An inetd for one test server: listens on a port that the kernel picks
(port 0) on the given loopback address, prints "PORT <n>" once it listens,
and runs COMMAND for each connection with the connection as its standard
input and output, until terminated.

A server that cannot bind port 0 itself (ProFTPD takes "Port 0" to mean
"no listening socket") runs this way in its inetd mode, so a test never
has to pick a port that another test might take first.

    inetd_server.py --host 127.0.0.1 -- /usr/sbin/proftpd -c proftpd.conf

Run with Debian's /usr/bin/python3. Its children stay in its process
group, so ending the group ends every session too.
"""
import argparse
import signal
import socket
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")

    # Finished sessions are reaped by the kernel.
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)
    family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.bind((args.host, 0))
    listener.listen(64)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        try:
            subprocess.Popen(command, stdin=connection, stdout=connection, close_fds=True)
        except OSError as e:
            print("cannot start %s: %s" % (command[0], e), file=sys.stderr, flush=True)
        connection.close()


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(0)
