#!/bin/bash
# Installs the servers the integration tests run against (Debian 12, as root).
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

packages=(dovecot-imapd dovecot-pop3d opensmtpd xinetd poppassd fingerd finger
          python3 python3-aiosmtpd openssl passwd)

if [ "$(id -u)" != 0 ]; then
    echo "install.sh: must run as root" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends)

installed() { # true when package $1 is fully installed and configured
    [ "$(dpkg-query -W -f='${Status}' "$1" 2> /dev/null)" = "install ok installed" ]
}

# inn2's postinst fails when the host name has no domain ("hostname does not
# resolve or domain not set in inn.conf"), which leaves inn2 half-configured
# and every later apt-get failing too. A domain in inn.conf lets it finish.
inn_domain_fix() {
    [ -f /etc/news/inn.conf ] || return 0
    grep -q '^domain:' /etc/news/inn.conf && return 0
    if grep -q '^#domain:' /etc/news/inn.conf; then
        sed -i 's/^#domain:.*/domain: localdomain/' /etc/news/inn.conf
    else
        echo 'domain: localdomain' >> /etc/news/inn.conf
    fi
}

# Package scripts must not start the system's own daemons on the standard
# ports (25, 110, 143, 119, 79...): invoke-rc.d asks policy-rc.d, and exit
# code 101 means "do not start". An existing policy-rc.d is left as it is;
# one made here stays, so later installs on this machine behave the same.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
fi

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
need_inn=0
installed inn2 || need_inn=1

if [ ${#missing[@]} -eq 0 ] && [ $need_inn -eq 0 ]; then
    exit 0
fi

# A half-configured inn2 from an earlier attempt would fail any install.
if [ "$(dpkg-query -W -f='${Status}' inn2 2> /dev/null)" = "install ok half-configured" ]; then
    inn_domain_fix
    dpkg --configure -a
fi

apt-get -q -o DPkg::Lock::Timeout=300 update > /dev/null

if [ ${#missing[@]} -gt 0 ]; then
    "${apt[@]}" install "${missing[@]}"
fi

if [ $need_inn -eq 1 ] && ! installed inn2; then
    "${apt[@]}" install inn2 \
        || echo "install.sh: inn2's configuration failed as expected here; giving inn.conf a domain and finishing it"
    inn_domain_fix
    dpkg --configure -a
    installed inn2 || { echo "install.sh: inn2 did not install" >&2; exit 1; }
fi
