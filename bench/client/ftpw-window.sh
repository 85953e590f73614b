# Loopback harness adapter for our client through the combined transfer
# window (headless): ftpw-bench --window types the connection into the
# window, clicks 连接, selects the rows and clicks 下载 / 上传, answering Yes.
# Its Ftp.Dat lives in the client's own folder, so from the second run on
# the connect matches a stored entry. getnull is the session object's: a
# window downloads into a named file of its local folder, never a device.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/ftpw.sh"
FTPW_BENCH_WINDOW=1
