#!/bin/bash
# usage: reset-mail.sh DIR
# Puts the seeded mailboxes of the running Dovecot back as start.sh made
# them and empties the SMTP server's Maildir. Run it between test classes
# while no client is logged in.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
. "$HERE/dovecot.sh"
. "$HERE/smtpd.sh"

[ $# -eq 1 ] || die "usage: reset-mail.sh DIR"
DIR=$(cd "$1" && pwd -P)
[ -f "$DIR/servers.env" ] || die "$DIR holds no started servers"
# Dovecot's index (UIDs, flags) lies beside the mailboxes and goes with them.
dovecot_seed "$DIR"
md=$(smtp_maildir "$DIR")
find "$md/new" "$md/cur" "$md/tmp" -mindepth 1 -delete 2> /dev/null || true
