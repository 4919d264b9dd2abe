# Bash completion for lexova: the subcommands, each one's options, files where a
# file is wanted, and the installed Hunspell dictionaries for --dict. Installed
# as share/bash-completion/completions/lexova.

_lexova_commands()
{
    echo "lookup suggest pick lsp serve compress index dump add del antonym import"
}

_lexova_options()
{
    case $1 in
        lookup) echo "-t --exact --own --limit --dict --json --profile --debug --help" ;;
        suggest) echo "-t --spelling --dict --json --profile --debug --help" ;;
        pick) echo "-t --dict --profile --debug --help" ;;
        lsp) echo "-t --dict --profile --debug --help" ;;
        serve) echo "-t --bind --port --allow-edits --cors --workers --dict --profile --debug --help" ;;
        compress) echo "--prefix --suffix --debug --help" ;;
        index | dump | add | del | antonym | import) echo "--debug --help" ;;
    esac
}

_lexova_dictionaries()
{
    local aff
    echo en_US
    for aff in /usr/share/hunspell/*.aff; do
        [ -e "$aff" ] && basename "$aff" .aff
    done
}

_lexova()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_lexova_commands) --help --version" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]}
    local options
    options=$(_lexova_options "$command")
    [ -n "$options" ] || return
    case $prev in
        -t | --profile | --prefix | --suffix)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --dict)
            mapfile -t COMPREPLY < <(compgen -W "$(_lexova_dictionaries)" -- "$cur")
            return
            ;;
        --limit | --bind | --port | --cors | --workers) return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    case $command in
        import)
            if [ "$COMP_CWORD" -eq 2 ]; then
                mapfile -t COMPREPLY < <(compgen -W "wordnet mythes" -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
            ;;
        compress | index | dump) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        add | del | antonym) [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    esac
}

# -o filenames: a folder completes to "name/" without a space, so a path goes on.
complete -o filenames -F _lexova lexova
