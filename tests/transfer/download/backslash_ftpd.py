"""A pyftpdlib server that takes "\\" as a path separator, as FTP servers
on Windows do: "\\ftp\\a\\b" and "/ftp/a\\b" both name /ftp/a/b. Otherwise as
tests/support/pyftpd_server.py: one user with full rights on a root folder,
a log of every command received, "PORT <n>" printed once it listens.

Run with Debian's /usr/bin/python3, which sees python3-pyftpdlib.
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class BackslashFS(AbstractedFS):
    def ftpnorm(self, ftppath):
        return super().ftpnorm(ftppath.replace("\\", "/"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    command_log = open(args.log, "ab", buffering=0)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        abstracted_fs = BackslashFS
        auth_failed_timeout = 0

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ****" if cmd == "PASS" else line
            command_log.write(shown.encode("utf8", "surrogateescape") + b"\n")
            super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
