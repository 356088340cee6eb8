# Sourced by the sound server tests, after xvfb_session.sh: how the program fares while no audio
# passes.
#   watchProgram <seconds> <what the program is doing>
#       watches the program whose PID is in program_pid for that long: its largest resident memory
#       and the share of a core it took. The first call, made while audio passes, sets the
#       baseline; every later one calls fail (the test's own) when the memory grew by 200 MB or
#       more over it, or the program took a third of a core or more beyond it: a device that runs
#       away calls the program as fast as it can, and takes a whole core.
watch_baselineKb=
watch_baselineCpu=
# It looks four times a second with the shell's own means, starting no process for a look.
# /proc/uptime counts in hundredths of a second.
watchProgram() {
    local ticks0 ticks1 start end now peak=0 cpu field
    read -r start _ </proc/uptime
    ticks0=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null) || fail "the program ended $2"
    end=$((10#${start/./} + $1 * 100))
    while :; do
        statusField "$program_pid" VmRSS || fail "the program ended $2"
        [ "$field" -gt "$peak" ] && peak=$field
        read -r now _ </proc/uptime
        [ $((10#${now/./})) -lt "$end" ] || break
        nap 0.25
    done
    ticks1=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null) || fail "the program ended $2"
    # Over the time that passed, which on a busy machine can be longer than asked for.
    cpu=$(awk -v t="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v n="$now" \
        'BEGIN { printf "%d", t * 100 / (hz * (n - s)) }')
    echo "$2: resident memory up to $((peak / 1024)) MB, $cpu % of a core"

    if [ -z "$watch_baselineKb" ]; then
        watch_baselineKb=$peak
        watch_baselineCpu=$cpu
        return 0
    fi

    [ $((peak - watch_baselineKb)) -lt $((200 * 1024)) ] \
        || fail "$2, the program's memory grew from $((watch_baselineKb / 1024)) MB to $((peak / 1024)) MB"
    [ "$cpu" -lt $((watch_baselineCpu + 33)) ] \
        || fail "$2, the program took $cpu % of a core (with audio passing: $watch_baselineCpu %)"
}
