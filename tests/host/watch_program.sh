# Sourced by the sound server tests: how the program fares while no audio passes.
#   watchProgram <seconds> <what the program is doing>
#       watches the program whose PID is in program_pid for that long: its largest resident memory
#       and the share of a core it took. The first call, made while audio passes, sets the
#       baseline; every later one calls fail (the test's own) when the memory grew by 200 MB or
#       more over it, or the program took a third of a core or more beyond it: a device that runs
#       away calls the program as fast as it can, and takes a whole core.
watch_baselineKb=
watch_baselineCpu=
watchProgram() {
    local ticks0 ticks1 rss peak=0 cpu
    ticks0=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null) || fail "the program ended $2"
    for _ in $(seq $(($1 * 4))); do
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null)
        [ -n "$rss" ] || fail "the program ended $2"
        [ "$rss" -gt "$peak" ] && peak=$rss
        sleep 0.25
    done
    ticks1=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null) || fail "the program ended $2"
    cpu=$(((ticks1 - ticks0) * 100 / ($(getconf CLK_TCK) * $1)))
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
