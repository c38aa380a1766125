# Bash completion for the domewarp command. The options of each command are read from the
# command's own help, so that they never fall behind it; the values of the options that
# take one of a few words are listed here.
_domewarp() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in
        apply | demo | about | plugins)
            command=$word
            break
            ;;
        esac
    done
    case $prev in
    --mode) mapfile -t COMPREPLY < <(compgen -W "normal horizontal vertical" -- "$cur"); return ;;
    --interpolation) mapfile -t COMPREPLY < <(compgen -W "nearest bilinear bicubic" -- "$cur"); return ;;
    --format) mapfile -t COMPREPLY < <(compgen -W "png jpeg pgm ppm pam pnm" -- "$cur"); return ;;
    --display) mapfile -t COMPREPLY < <(compgen -W "auto window headless" -- "$cur"); return ;;
    --depth) mapfile -t COMPREPLY < <(compgen -W "8 16" -- "$cur"); return ;;
    --out-dir) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --amount | --select | --quality | --png-level | -j | --jobs) return ;;
    esac
    if [[ -z $command && $cur != -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "apply demo about plugins" -- "$cur")
        return
    fi
    if [[ $cur == -* ]]; then
        local options
        options=$("${COMP_WORDS[0]}" $command --help 2>/dev/null | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | tr -d ' ,' | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _domewarp domewarp
