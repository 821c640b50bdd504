# Bash completion of kovra-find, kovra-search and kovra-device: their options, the
# subcommands of kovra-device and the entries of the type list. Installed once for each
# program's name, so that bash-completion finds it when the program is first completed.

_kovra_types=$'All Items\nFile Name\nSMS\nTasks\nAppointment\nContact\nHelp\nEmail\nNote\nPhone Call'

# Offers the lines of $1 that begin with the current word; names with blanks come out quoted.
_kovra_offer_lines() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -W "$1" -- "$cur"))
}

# Completes the folder after --device; false when the word is not that folder.
_kovra_device_folder() {
  [[ $prev == --device ]] || return 1
  _filedir -d
}

_kovra_find() {
  local cur prev words cword
  _init_completion || return
  _kovra_device_folder && return
  COMPREPLY=($(compgen -W '--device --help' -- "$cur"))
}

_kovra_search() {
  local cur prev words cword
  _init_completion || return
  _kovra_device_folder && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--device --match-case --help' -- "$cur"))
    return
  fi
  # The first word that is neither an option nor the folder of --device is the TYPE.
  local i positional=0
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
    --device) ((i++)) ;;
    -*) ;;
    *) ((positional++)) ;;
    esac
  done
  if ((positional == 0)); then
    _kovra_offer_lines "$_kovra_types"
  fi
}

_kovra_device() {
  local cur prev words cword
  _init_completion || return
  if ((cword == 1)); then
    COMPREPLY=($(compgen -W 'create demo import sync help --help' -- "$cur"))
    return
  fi
  case $prev in
  --scale)
    return
    ;;
  --store)
    COMPREPLY=($(compgen -W 'Mail' -- "$cur"))
    return
    ;;
  esac
  case ${words[1]} in
  create | sync)
    ((cword == 2)) && _filedir -d
    ;;
  demo)
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--scale' -- "$cur"))
    else
      _filedir -d
    fi
    ;;
  import)
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--store' -- "$cur"))
    else
      # The device folder, then the files and folders to import.
      _filedir '@(vcf|vcard|ics|ical|eml|mbox|mbx|xml)'
    fi
    ;;
  esac
}

complete -F _kovra_find kovra-find
complete -F _kovra_search kovra-search
complete -F _kovra_device kovra-device
