#!/usr/bin/env bash
# Installs the build into a fresh prefix and drives THAT Zandrel on a virtual X display as an
# operator would: log in as admin, choose admin's own password as the first login asks, look at
# the records, open the registration dialog and copy its entry date-time, log off and close the
# fresh login dialog of the restarted program. The program runs in the C locale, as on a machine
# set up for no language.
#   e2e_real_binary.sh BUILD_DIR SOURCE_DIR      (ZANDREL_CONFIG names the suite's settings file)
# Screenshots go to BUILD_DIR/e2e/screenshots: login.png, password.png, main.png,
# registration.png.
set -euo pipefail
# The script's own tools read and print UTF-8; the program gets the C locale of its own below.
export LC_ALL=C.UTF-8

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/support/x-display.sh"
source "$source_dir/tests/support/x-windows.sh"
config=${ZANDREL_CONFIG:?ZANDREL_CONFIG must name the settings file}
out=$build/e2e
prefix=$out/prefix
shots=$out/screenshots
program=$prefix/bin/Zandrel
database=zt_e2e
work=$(mktemp -d)
reaper_pid=

# The real ImageMagick and the system Python, whatever else comes first in PATH.
convert=/usr/bin/convert
[[ -x $convert ]] || convert=convert
python=/usr/bin/python3
[[ -x $python ]] || python=python3

step() { echo "-- $*"; }

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $work/program.log ]]; then
        sed 's/^/  program: /' "$work/program.log" >&2
    fi
    if [[ -s $work/reaper.log ]]; then
        sed 's/^/  processes: /' "$work/reaper.log" >&2
    fi
    exit 1
}

# Processes running the installed binary (also one whose file was replaced since it started).
prefix_pids() {
    local dir exe
    for dir in /proc/[0-9]*; do
        exe=$(readlink "$dir/exe" 2>/dev/null) || continue
        [[ $exe == "$program" || $exe == "$program (deleted)" ]] && echo "${dir#/proc/}"
    done
    return 0
}

kill_prefix_programs() {
    local pids
    pids=$(prefix_pids)
    [[ -z $pids ]] && return 0
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null || true
    for _ in $(seq 1 50); do
        [[ -z $(prefix_pids) ]] && return 0
        sleep 0.1
    done
    pids=$(prefix_pids)
    if [[ -n $pids ]]; then
        # shellcheck disable=SC2086
        kill -KILL $pids 2>/dev/null || true
    fi
}

cleanup() {
    kill_prefix_programs
    if [[ -n $reaper_pid ]]; then kill "$reaper_pid" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool xprop xclip import identify psql "$convert" "$python"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# Value of KEY in [SECTION] of the settings file.
ini_value() {
    awk -v section="[$1]" -v key="$2" '
        { sub(/\r$/, "") }
        /^[ \t]*\[/ { inside = ($0 == section); next }
        inside {
            eq = index($0, "=")
            if (eq == 0) next
            k = substr($0, 1, eq - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
            if (k != key) next
            v = substr($0, eq + 1); gsub(/^[ \t]+|[ \t]+$/, "", v)
            print v; exit
        }' "$config"
}
[[ -r $config ]] || fail "settings file $config is not readable"
db_host=$(ini_value database host)
db_port=$(ini_value database port)
db_user=$(ini_value database user)
db_password=$(ini_value database password)
admin_password=$(ini_value accounts admin_password)
for name in db_host db_port db_user db_password admin_password; do
    [[ -n ${!name} ]] || fail "$name is missing from $config"
done

psql_on() {
    local db=$1
    shift
    PGPASSWORD=$db_password psql -X -q -v ON_ERROR_STOP=1 -h "$db_host" -p "$db_port" \
        -U "$db_user" -d "$db" "$@"
}

# --- The installed program -------------------------------------------------------------------

step "installing the build into $prefix"
kill_prefix_programs
rm -rf "$prefix" "$shots"
mkdir -p "$shots"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
[[ -x $program ]] || fail "$program was not installed"
[[ -x $prefix/bin/Lumiq ]] || fail "Lumiq was not installed"
for size in 16 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/zandrel.png
    [[ -f $png ]] || fail "icon $png was not installed"
    got=$(identify -format '%wx%h %[channels]' "$png")
    [[ $got == "${size}x${size} srgba" ]] || fail "icon $png is '$got', not ${size}x${size} RGBA"
done
desktop=$prefix/share/applications/zandrel.desktop
[[ -f $desktop ]] || fail "desktop entry was not installed"
grep -qx 'Exec=Zandrel' "$desktop" || fail "desktop entry does not start Zandrel"
grep -qx 'Icon=zandrel' "$desktop" || fail "desktop entry does not name the zandrel icon"
cmp -s "$source_dir/packaging/zandrel.desktop" "$desktop" ||
    fail "installed desktop entry differs from the one in the sources"

# --- Its own database ------------------------------------------------------------------------

step "creating database $database"
psql_on postgres -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" \
    -c "CREATE DATABASE $database" >"$work/psql.log" 2>&1 ||
    { cat "$work/psql.log" >&2; fail "could not create database $database"; }

# --- A private X display and a parent that sees every exit code ------------------------------

step "starting Xvfb"
start_display "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export QT_QPA_PLATFORM=xcb
export ZANDREL_DB_NAME=$database
export OPENCV_LOG_LEVEL=ERROR
echo "   display $DISPLAY"

# Log-off starts a detached copy of the program, which no shell can wait for. This parent is a
# child subreaper: the detached copy is handed to it, and it writes down how every process ends.
cat >"$work/reaper.py" <<'PY'
import ctypes, os, sys
PR_SET_CHILD_SUBREAPER = 36
libc = ctypes.CDLL(None, use_errno=True)
if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    sys.exit("prctl: " + os.strerror(ctypes.get_errno()))
log_path, program = sys.argv[1], sys.argv[2]
child = os.fork()
if child == 0:
    os.execv(program, [program])
with open(log_path, "a", buffering=1) as log:
    print("started", child, file=log)
    while True:
        try:
            pid, status = os.wait()
        except ChildProcessError:
            break
        print("ended", pid, os.waitstatus_to_exitcode(status), file=log)
PY
: >"$work/reaper.log"
LC_ALL=C LANG=C LANGUAGE='' "$python" "$work/reaper.py" "$work/reaper.log" "$program" \
    >"$work/program.log" 2>&1 &
reaper_pid=$!

# Exit code of process PID once it has ended, waiting at most SECONDS.
exit_code_of() {
    local pid=$1 seconds=$2 code
    for _ in $(seq 1 $((seconds * 10))); do
        code=$(awk -v p="$pid" '$1 == "ended" && $2 == p { print $3 }' "$work/reaper.log")
        [[ -n $code ]] && { echo "$code"; return 0; }
        sleep 0.1
    done
    return 1
}


# Screen geometry of a window as "WxH+X+Y".
geometry_of() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

shoot() {
    import -window root "$work/screen.png" 2>/dev/null || fail "could not take a screenshot"
}

# Pixels of (about) COLOUR in the region CROP ("WxH+X+Y") of the last screenshot.
count_colour() {
    "$convert" "$work/screen.png" -crop "$1" +repage -alpha off -fuzz 6% \
        -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Screenshot again until REGION shows at least MIN pixels of COLOUR: the window has been
# painted. At most 20 s.
wait_painted() {
    local region=$1 colour=$2 min=$3
    for _ in $(seq 1 100); do
        shoot
        (($(count_colour "$region" "$colour") >= min)) && return 0
        sleep 0.2
    done
    return 1
}

# Centre "X Y" (screen coordinates) of the box around all pixels of COLOUR in REGION.
centre_of() {
    local region=$1 colour=$2 w h x y ox oy
    read -r w h x y < <("$convert" "$work/screen.png" -crop "$region" +repage -alpha off \
        -fuzz 6% -fill black +opaque "$colour" -fill white -opaque "$colour" -trim \
        -format '%w %h %X %Y\n' info: 2>/dev/null)
    ((w > 20 && h > 10)) || return 1
    IFS=+ read -r _ ox oy <<<"$region"
    echo "$((ox + x + w / 2)) $((oy + y + h / 2))"
}

save_window() {
    "$convert" "$work/screen.png" -crop "$2" +repage "$shots/$1" || fail "could not save $1"
}

# --- Login dialog ----------------------------------------------------------------------------

step "starting $program"
login=$(find_window "KTZ - Acesso ao Sistema") || fail "the login dialog did not appear"
first_pid=$(xdotool getwindowpid "$login")
[[ $(readlink "/proc/$first_pid/exe") == "$program" ]] ||
    fail "the login dialog belongs to $(readlink "/proc/$first_pid/exe"), not $program"
# The window icon is the 256 px picture with its brand yellow (0xffe3b341) right half.
icon=$(xprop -notype -id "$login" 32c _NET_WM_ICON)
[[ $icon == "_NET_WM_ICON = 256, 256, "* ]] || fail "the program has no 256 px window icon"
(($(grep -ow 4293112641 <<<"$icon" | wc -l) > 5000)) || fail "the window icon is not Zandrel's"

# The program has created its tables on this fresh database by now (before the login dialog).
step "inserting visitors"
tables=$(psql_on "$database" -At -c \
    "SELECT count(*) FROM pg_tables WHERE tablename IN ('controleacesso', 'usuarios')")
[[ $tables == 2 ]] || fail "the program did not create its tables in $database"

# One photo per visitor, each in its own colour so that the screenshot shows whose photo is up.
photo_hex() {
    "$convert" -size 320x240 "xc:$1" -fill '#e6edf3' -draw 'circle 160 95 160 50' \
        -draw 'ellipse 160 240 90 75 180 360' -quality 90 jpeg:- | od -An -tx1 -v | tr -d ' \n'
}
newest_colour='#8957e5'
older_colour='#db6d28'
oldest_colour='#1b7c83'
{
    echo "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada,"
    echo "    data_saida, status, imagem) VALUES"
    echo "('#TX-100001', 'Visitante Um', '(11) 91234-5678', 'visitante.um@example.com',"
    echo "    'ABC1D23', 'Sedan Prata', '2026-05-04 09:15:00', '2026-05-04 10:00:00', 'AUTHORIZED',"
    echo "    decode('$(photo_hex "$older_colour")', 'hex')),"
    echo "('#TX-100002', 'Entregador Rápido', '(11) 99876-5432', 'entregas@example.com',"
    echo "    'XYZ9K87', 'Moto Vermelha', '2026-05-04 14:30:00', '2026-05-04 14:45:00', 'AUTHORIZED',"
    echo "    decode('$(photo_hex "$newest_colour")', 'hex')),"
    echo "('#TX-100003', 'Técnico da Manutenção', '(21) 3456-7890', 'manutencao@example.com',"
    echo "    'JKL4M56', 'Furgão Branco', '2026-05-03 08:00:00', '2026-05-03 12:00:00', 'AUTHORIZED',"
    echo "    decode('$(photo_hex "$oldest_colour")', 'hex'));"
} >"$work/visitors.sql"
psql_on "$database" -f "$work/visitors.sql" >"$work/psql.log" 2>&1 ||
    { cat "$work/psql.log" >&2; fail "could not insert the visitors"; }

login_geometry=$(geometry_of "$login")
wait_painted "$login_geometry" '#238636' 2000 || fail "the login dialog was never painted"
save_window login.png "$login_geometry"

# The camera's libraries come only with the camera module, which the main window loads.
! grep -q 'libopencv' "/proc/$first_pid/maps" || fail "OpenCV is loaded before the login"

step "logging in as admin"
xdotool windowfocus --sync "$login"
xdotool type --delay 40 admin
xdotool key Tab
xdotool type --delay 40 "$admin_password"
xdotool key Return

# --- The new password that the first login asks for ------------------------------------------

step "choosing admin's own password"
change=$(find_window "Alterar Senha") || fail "the first login did not ask for a new password"
[[ $(xdotool getwindowpid "$change") == "$first_pid" ]] || fail "the password dialog is another process"
[[ -z $(windows_titled "KTZ - Portaria Eletrônica") ]] ||
    fail "the main window opened before the new password was chosen"
change_geometry=$(geometry_of "$change")
wait_painted "$change_geometry" '#238636' 500 || fail "the password dialog was never painted"
save_window password.png "$change_geometry"
new_password="Portaria-$(head -c 9 /dev/urandom | od -An -tx1 | tr -d ' \n')"
xdotool windowfocus --sync "$change"
xdotool type --delay 20 "$admin_password"
xdotool key Tab
xdotool type --delay 20 "$new_password"
xdotool key Tab
xdotool type --delay 20 "$new_password"
xdotool key Return
done_box=$(find_window "Sucesso") || fail "no success box after the new password"
xdotool windowfocus --sync "$done_box"
xdotool key Return 2>/dev/null || true
must_change=$(psql_on "$database" -At -c "SELECT trocar_senha FROM Usuarios WHERE login = 'admin'")
[[ $must_change == f ]] || fail "admin still has to change the password ($must_change)"
changes=$(psql_on "$database" -At -c \
    "SELECT count(*) FROM Auditoria WHERE acao = 'senha_alterada' AND operador = 'admin'")
[[ $changes == 1 ]] || fail "the password change is not in the audit trail ($changes rows)"

# --- Main window -----------------------------------------------------------------------------

main=$(find_window "KTZ - Portaria Eletrônica") || fail "the main window did not appear after login"
[[ $(xdotool getwindowpid "$main") == "$first_pid" ]] || fail "the main window is another process"
# No window manager runs here to enlarge the window, so look at what the program asked for.
state=$(xprop -id "$main" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_MAXIMIZED_HORZ* && $state == *_NET_WM_STATE_MAXIMIZED_VERT* ]] ||
    fail "the main window was not shown maximised ($state)"
# The installed program finds its camera module (there is no camera here, so it opens none).
for _ in $(seq 1 100); do
    grep -q 'libzandrel-camera' "/proc/$first_pid/maps" && break
    sleep 0.1
done
grep -q 'libzandrel-camera' "/proc/$first_pid/maps" || fail "the camera module was not loaded"
! grep -q 'Módulo de captura' "$work/program.log" || fail "the camera module did not load"
main_geometry=$(geometry_of "$main")
IFS='x+' read -r main_w main_h main_x main_y <<<"$main_geometry"
((main_w >= 1000 && main_h >= 600)) || fail "the main window is only $main_geometry"
echo "   main window $main_geometry, $state"

# The sidebar is 340 px wide; the newest visitor is selected and shows its photo there.
sidebar="340x${main_h}+${main_x}+${main_y}"
content="$((main_w - 340))x${main_h}+$((main_x + 340))+${main_y}"
wait_painted "$sidebar" "$newest_colour" 15000 ||
    fail "the details panel does not show the newest visitor's photo"
for colour in "$older_colour" "$oldest_colour"; do
    (($(count_colour "$sidebar" "$colour") < 200)) ||
        fail "the details panel shows an older visitor's photo ($colour)"
done
(($(count_colour "$content" '#1f6feb') >= 2000)) || fail "no row of the records table is selected"
# Admin rows carry the yellow "Editar" and red "Excluir" buttons below the header row.
table="$((main_w - 340))x$((main_h - 150))+$((main_x + 340))+$((main_y + 150))"
(($(count_colour "$table" '#e3b341') >= 3000)) || fail "the records have no \"Editar\" buttons"
(($(count_colour "$table" '#da3633') >= 3000)) || fail "the records have no \"Excluir\" buttons"
save_window main.png "$main_geometry"

# --- Another client's changes ----------------------------------------------------------------

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

step "another client changes the selected visitor's photo"
changed_colour='#2ea043'
start=$(now_ms)
psql_on "$database" -c "UPDATE ControleAcesso SET imagem = decode('$(photo_hex "$changed_colour")', \
    'hex') WHERE id = '#TX-100002'" >"$work/psql.log" 2>&1 ||
    { cat "$work/psql.log" >&2; fail "could not change the photo"; }
wait_painted "$sidebar" "$changed_colour" 15000 || fail "the other client's new photo never showed"
took=$(($(now_ms) - start))
echo "   shown after $took ms"
((took <= 2000)) || fail "the other client's new photo took $took ms to show"

step "another client inserts a visitor"
editar_before=$(count_colour "$table" '#e3b341')
start=$(now_ms)
psql_on "$database" -c "INSERT INTO ControleAcesso (id, nome, data_entrada, status) VALUES \
    ('#TX-100004', 'Visitante de Outra Estação', '2026-05-05 08:00:00', 'AUTHORIZED')" \
    >"$work/psql.log" 2>&1 || { cat "$work/psql.log" >&2; fail "could not insert a visitor"; }
# A fourth row brings its own "Editar" button.
wait_painted "$table" '#e3b341' $((editar_before * 5 / 4)) ||
    fail "the other client's visitor never showed"
took=$(($(now_ms) - start))
echo "   shown after $took ms"
((took <= 2000)) || fail "the other client's visitor took $took ms to show"
# Still the same visitor selected: the details panel keeps the photo it showed.
(($(count_colour "$sidebar" "$changed_colour") >= 15000)) ||
    fail "the selected visitor changed when another client inserted one"

# --- Registration dialog ---------------------------------------------------------------------

step "opening \"➕ Novo Cadastro\""
# The only yellow in the content's header row is that button.
header="$((main_w - 340))x120+$((main_x + 340))+${main_y}"
read -r x y < <(centre_of "$header" '#e3b341') || fail "no \"➕ Novo Cadastro\" button in the header"
echo "   clicking at $x,$y"
xdotool mousemove --sync "$x" "$y" click 1
dialog=$(find_window "Novo Cadastro de Visitante") || fail "the registration dialog did not open"
dialog_geometry=$(geometry_of "$dialog")
wait_painted "$dialog_geometry" '#1f6feb' 1000 || fail "the registration dialog was never painted"
save_window registration.png "$dialog_geometry"

# Top and bottom "Y1 Y2" (screen coordinates) of each run of field colour down the column X of
# REGION: the dialog's input fields from top to bottom. Gaps of a few pixels (text) are bridged.
field_runs() {
    local region=$1 x=$2 rh ry
    IFS='x+' read -r _ rh _ ry <<<"$region"
    "$convert" "$work/screen.png" -crop "1x${rh}+${x}+${ry}" +repage -depth 8 txt:- |
        awk -v top="$ry" -F'[(),: ]+' '
            NR == 1 { next }
            {
                y = $2 + 0; r = $3 + 0; g = $4 + 0; b = $5 + 0
                dark = (r >= 8 && r <= 19 && g >= 12 && g <= 23 && b >= 18 && b <= 29)
                if (dark) { if (start < 0) start = y; last = y; next }
                if (start >= 0 && y - last > 4) { if (last - start >= 20) print top + start, top + last; start = -1 }
            }
            BEGIN { start = -1 }
            END { if (start >= 0 && last - start >= 20) print top + start, top + last }'
}

step "copying the entry date-time"
IFS='x+' read -r dialog_w _ dialog_x _ <<<"$dialog_geometry"
# Right of the editors' text and left of their arrows, which would change the value.
column=$((dialog_x + dialog_w - 45))
mapfile -t fields < <(field_runs "$dialog_geometry" "$column")
((${#fields[@]} == 10)) || fail "found ${#fields[@]} input fields in the registration dialog, not 10"
read -r entry_top entry_bottom <<<"${fields[8]}"
today_before=$(date +%d/%m/%Y)
xdotool mousemove --sync "$column" $(((entry_top + entry_bottom) / 2)) click 1
xdotool key --delay 50 ctrl+a ctrl+c
copied=$(timeout 10 xclip -o -selection clipboard 2>/dev/null) ||
    fail "nothing was copied from the entry date-time editor"
today_after=$(date +%d/%m/%Y)
echo "   entry date-time: $copied"
# pt_BR: day/month/year and a 24-hour time, whatever the C locale would write.
[[ $copied =~ ^([0-9]{2}/[0-9]{2}/[0-9]{4})\ [0-9]{2}:[0-9]{2}$ ]] ||
    fail "the entry date-time reads '$copied', not dd/MM/yyyy HH:mm"
[[ ${BASH_REMATCH[1]} == "$today_before" || ${BASH_REMATCH[1]} == "$today_after" ]] ||
    fail "the entry date-time '$copied' is not today, $today_after"

xdotool windowfocus --sync "$dialog"
# The dialog is gone before the key's release arrives, which xdotool reports as an error.
xdotool key Escape 2>/dev/null || true
window_gone "Novo Cadastro de Visitante" || fail "Escape did not close the registration dialog"
[[ -n $(windows_titled "KTZ - Portaria Eletrônica") ]] ||
    fail "the main window went away with the registration dialog"

# --- Log-off ---------------------------------------------------------------------------------

step "clicking \"🚪 Logoff\""
shoot
# The red button at the right of the operator label, in the sidebar's top part.
read -r x y < <(centre_of "340x250+${main_x}+${main_y}" '#da3633') ||
    fail "no \"🚪 Logoff\" button in the sidebar"
echo "   clicking at $x,$y"
xdotool mousemove --sync "$x" "$y" click 1
code=$(exit_code_of "$first_pid" 30) || fail "the program did not end after log-off"
[[ $code == 0 ]] || fail "the program ended with $code after log-off, expected 0"
again=$(find_window "KTZ - Acesso ao Sistema" "$first_pid") ||
    fail "no new login dialog appeared after log-off"
second_pid=$(xdotool getwindowpid "$again")
[[ $(readlink "/proc/$second_pid/exe") == "$program" ]] ||
    fail "the new login dialog belongs to $(readlink "/proc/$second_pid/exe"), not $program"
[[ $(tr '\0' ' ' <"/proc/$second_pid/cmdline") == "$program " ]] ||
    fail "the new instance was started as '$(tr '\0' ' ' <"/proc/$second_pid/cmdline")'"
echo "   new instance $second_pid (was $first_pid)"

step "closing the new login dialog"
wait_painted "$(geometry_of "$again")" '#238636' 2000 || fail "the new login dialog was never painted"
xdotool windowfocus --sync "$again"
xdotool key Escape 2>/dev/null || true
code=$(exit_code_of "$second_pid" 30) || fail "the new instance did not end after Escape"
[[ $code == 0 ]] || fail "the new instance ended with $code after Escape, expected 0"
# The watcher ends by itself once no process it adopted is left.
for _ in $(seq 1 100); do
    kill -0 "$reaper_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$reaper_pid" 2>/dev/null && fail "a process started by the program is still running"
wait "$reaper_pid" || fail "the process watcher failed"
reaper_pid=
[[ -z $(prefix_pids) ]] || fail "Zandrel processes remain: $(prefix_pids | tr '\n' ' ')"

# A start that makes the schema says nothing of its statements.
! grep -q 'NOTICE' "$work/program.log" || fail "the program printed the server's notices"
echo "ok: login, records, registration dialog and log-off of $program; screenshots in $shots"
