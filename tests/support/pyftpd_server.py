"""A pyftpdlib server for tests: one user (or a few) with full rights on a root folder,
active and passive mode, a log of every command received, and switches for
a server without UTF-8 (names passed through as raw bytes, e.g. GBK), one
without MLSD, one that takes uploads or gives downloads slowly (bandwidth
limits), and one that
takes "\\" as a path separator as FTP servers on Windows do ("\\ftp\\a\\b"
and "/ftp/a\\b" both name /ftp/a/b; plain pyftpdlib, like other Unix
servers, takes "\\" as part of a name). Listens on the port it is given, or
on one the kernel gives; prints "PORT <n>" once it listens, then serves until
terminated (it ends at once when the port is taken).

Run with Debian's /usr/bin/python3, which sees python3-pyftpdlib.
"""
import argparse
import logging
import sys
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import asynchat

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class BackslashFS(AbstractedFS):
    def ftpnorm(self, ftppath):
        return super().ftpnorm(ftppath.replace("\\", "/"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0: the one the kernel gives")
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--no-utf8", action="store_true")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--upload-limit", type=int, default=0, help="bytes per second a STOR may bring")
    parser.add_argument("--download-limit", type=int, default=0, help="bytes per second a RETR may take")
    parser.add_argument("--backslash", action="store_true")
    parser.add_argument("--more-user", action="append", default=[], metavar="NAME:PASSWORD",
                        help="another user of the same root")
    args = parser.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    command_log = open(args.log, "ab", buffering=0)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    for more in args.more_user:
        name, password = more.split(":", 1)
        authorizer.add_user(name, password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        # Names travel as the bytes on disk, so a GBK name stays GBK.
        unicode_errors = "surrogateescape"
        auth_failed_timeout = 0

        def push(self, s):
            # Replies that quote a path must carry its bytes too.
            asynchat.async_chat.push(self, s.encode("utf8", self.unicode_errors))

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ****" if cmd == "PASS" else line
            command_log.write(shown.encode("utf8", "surrogateescape") + b"\n")
            super().pre_process_command(line, cmd, arg)

        def _on_dtp_connection(self):
            # An active data connection belongs to its DTPHandler once made;
            # pyftpdlib keeps the connector too, and closing the session
            # later closes it again, unregistering its old descriptor
            # number, which by then may be another session's socket (that
            # session then never hears of its own data connection).
            self._dtp_connector = None
            super()._on_dtp_connection()

        def ftp_FEAT(self, line):
            if not args.no_utf8:
                return super().ftp_FEAT(line)
            push = self.push
            self.push = lambda data: push(data.replace(" UTF8\r\n", ""))
            try:
                return super().ftp_FEAT(line)
            finally:
                del self.push

    Handler.authorizer = authorizer
    if args.upload_limit > 0:
        class SlowUploads(DTPHandler):
            """Takes an upload at a steady rate from its first byte on (the
            server's own throttle lets the first second's worth in at once).
            The whole server waits meanwhile: fine for one test client."""
            ac_in_buffer_size = 16384

            def recv(self, buffer_size):
                chunk = super().recv(buffer_size)
                if not hasattr(self, "_started"):
                    self._started, self._taken = time.monotonic(), 0
                self._taken += len(chunk)
                ahead = self._taken / args.upload_limit - (time.monotonic() - self._started)
                if ahead > 0:
                    time.sleep(ahead)
                return chunk
        Handler.dtp_handler = SlowUploads
    elif args.download_limit > 0:
        class SlowDownloads(ThrottledDTPHandler):
            """Sends a download at the limit (pyftpdlib's own throttle, which
            sleeps the data channel only, so the control connection answers
            meanwhile)."""
            write_limit = args.download_limit
        Handler.dtp_handler = SlowDownloads
    if args.backslash:
        Handler.abstracted_fs = BackslashFS
    if args.no_mlsd:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}

    server = FTPServer((args.host, args.port), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
