# Throwaway system users: ppdtest (password changes through poppassd) and
# fingtest (what finger shows). Created when missing, reset on every start,
# removed by stop.sh. Sourced; $1 of users_setup is the instance directory.

users_setup() {
    if ! id "$PPD_USER" > /dev/null 2>&1; then
        useradd -M -d /nonexistent -s /usr/sbin/nologin -c "Ondrel test user" "$PPD_USER" \
            || die "cannot create user $PPD_USER"
    fi
    echo "$PPD_USER:$PPD_PASS" | chpasswd || die "cannot set the password of $PPD_USER"

    local home=$1/home/$FINGER_USER
    mkdir -p "$home"
    if id "$FINGER_USER" > /dev/null 2>&1; then
        usermod -d "$home" -s /bin/sh -c "$FINGER_GECOS" "$FINGER_USER" > /dev/null 2>&1 || die "cannot update user $FINGER_USER"
    else
        useradd -M -d "$home" -s /bin/sh -c "$FINGER_GECOS" "$FINGER_USER" || die "cannot create user $FINGER_USER"
    fi
    printf 'Testing the finger service.\nSecond plan line.\n' > "$home/.plan"
    printf 'fingtest project\n' > "$home/.project"
    chown -R "$FINGER_USER:" "$home"
    chmod 755 "$1/home" "$home"
    chmod 644 "$home/.plan" "$home/.project"
}

users_remove() {
    local u
    for u in "$PPD_USER" "$FINGER_USER"; do
        if id "$u" > /dev/null 2>&1; then
            userdel "$u" > /dev/null 2>&1 || say "could not remove user $u"
        fi
    done
}
