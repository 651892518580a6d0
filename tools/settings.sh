# Sourced by run.sh: puts the settings of the next start beside the program.

# ostrel_place_settings PROGRAM_DIR DEMO_DIR VARIANT
# VARIANT "keys" or "folder" stands in for the player's own settings for that start only: the
# player's file (or, before the first start, the demo's default) waits in Settings.player.xml and
# comes back at the next plain start (VARIANT empty). A player's own settings are never replaced.
ostrel_place_settings() {
    local program_dir=$1 demo=$2 variant=$3
    local settings="$program_dir/Settings.xml"
    local players="$program_dir/Settings.player.xml"
    case "$variant" in
        keys|folder)
            if [ ! -f "$players" ]; then
                if [ -f "$settings" ]; then
                    mv "$settings" "$players"
                else
                    cp "$demo/Settings.xml" "$players"
                fi
            fi
            cp "$demo/Settings.$variant.xml" "$settings"
            ;;
        "")
            if [ -f "$players" ]; then
                mv "$players" "$settings"
            fi
            [ -f "$settings" ] || cp "$demo/Settings.xml" "$settings"
            ;;
        *)
            echo "OSTREL_SETTINGS: unknown variant '$variant' (keys or folder)" >&2
            return 2
            ;;
    esac
}
