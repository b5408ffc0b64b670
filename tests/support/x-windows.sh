# Finding the real program's windows on the test's X display, by their titles.

# Visible windows titled exactly TITLE. The title is read from _NET_WM_NAME, always UTF-8:
# xdotool's own --name matches WM_NAME, which the program writes in its locale's encoding.
windows_titled() {
    local title=$1 win
    for win in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        [[ $(xprop -notype -id "$win" _NET_WM_NAME 2>/dev/null) == "_NET_WM_NAME = \"$title\"" ]] &&
            echo "$win"
    done
    return 0
}

# A visible window titled exactly TITLE, of a process other than NOT_PID, waiting at most 30 s.
find_window() {
    local title=$1 not_pid=${2:-} win pid
    for _ in $(seq 1 150); do
        for win in $(windows_titled "$title"); do
            pid=$(xdotool getwindowpid "$win" 2>/dev/null) || continue
            [[ -n $not_pid && $pid == "$not_pid" ]] && continue
            echo "$win"
            return 0
        done
        sleep 0.2
    done
    return 1
}

window_gone() {
    local title=$1
    for _ in $(seq 1 100); do
        [[ -z $(windows_titled "$title") ]] && return 0
        sleep 0.2
    done
    return 1
}
