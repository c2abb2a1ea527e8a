# bash completion for mirelan: commands, their options, and date words where
# a date may stand. Installed as /usr/share/bash-completion/completions/mirelan.

_mirelan()
{
    local cur prev words cword
    _init_completion 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    }
    local commands="list add done undone remove edit carry move search export import sync holidays undo redo repeat remind help"
    local dates="today tomorrow yesterday mon tue wed thu fri sat sun +1 -1"

    # The command is the first word that is not an option or --root's value.
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --root|--screenshot) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    case $prev in
        --root) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --screenshot|--ics|--ca) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --format)
            if [[ $command == search ]]; then
                COMPREPLY=($(compgen -W "text tsv" -- "$cur"))
            elif [[ $command == import ]]; then
                COMPREPLY=($(compgen -W "ics todotxt taskwarrior" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "text tsv json" -- "$cur"))
            fi
            return ;;
        --to|--from|--until) COMPREPLY=($(compgen -W "$dates" -- "$cur")); return ;;
        --password-command) COMPREPLY=($(compgen -c -- "$cur")); return ;;
        --shift) COMPREPLY=($(compgen -W "before after skip" -- "$cur")); return ;;
        --history) COMPREPLY=($(compgen -W "30 90 365 all" -- "$cur")); return ;;
        --lead) COMPREPLY=($(compgen -W "0 5 10 15 30" -- "$cur")); return ;;
        --remark|--setup|--user) return ;;
    esac

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--root --screenshot --quick-add --background --help --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options=""
    case $command in
        list) options="--side-b --all-open --format" ;;
        add) options="--side-b --remark --done" ;;
        done|undone|remove) options="--side-b" ;;
        edit) options="--side-b --remark" ;;
        carry) options="--to" ;;
        move) options="--side-b --to" ;;
        search) options="--from --to --open --done --format" ;;
        export) options="--ics --from --to --side-b" ;;
        sync) options="--setup --user --password-command --ca --history --forget" ;;
        undo) options="--list" ;;
        remind) options="--on --off --lead" ;;
        redo|holidays) options="" ;;
        repeat)
            if [[ $cur == --* ]]; then
                COMPREPLY=($(compgen -W "--remark --from --until --shift --format --keep-future --root --help" -- "$cur"))
            elif ((i + 1 == cword)); then
                COMPREPLY=($(compgen -W "add list remove next" -- "$cur"))
            elif [[ ${words[i+1]} == add ]] && ((i + 2 == cword)); then
                COMPREPLY=($(compgen -W "daily workdays weekly: every: monthly: yearly:" -- "$cur"))
            fi
            return ;;
        import)
            options="--format --dry-run --done --from --to"
            # FILE: the files to bring in.
            if [[ $cur != -* ]]; then
                COMPREPLY=($(compgen -f -- "$cur"))
                return
            fi
            ;;
        help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
        *) return ;;
    esac
    if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W "$options --root --help" -- "$cur"))
    elif ((i + 1 == cword)) && [[ " list add done undone remove edit carry move " == *" $command "* ]]; then
        # A date may stand only right after the command.
        COMPREPLY=($(compgen -W "$dates" -- "$cur"))
    fi
}
complete -F _mirelan mirelan
