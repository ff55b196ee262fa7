# SPDX-License-Identifier: MIT
# Sourced by the test sessions, with $work their private folder: the session's programs get a
# home with cache, configuration, data and state folders of their own (openbox keeps its log
# and session files in the cache folder), so that the user's stay untouched.
export HOME="$work/home"
export XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
