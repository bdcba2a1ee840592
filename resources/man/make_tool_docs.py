#!/usr/bin/python3
"""Writes quillmar-tool's manual page and its bash completion from the tool's own help.

    make_tool_docs.py QUILLMAR_TOOL VERSION OUTPUT_DIR

Runs `QUILLMAR_TOOL --help` for the list of subcommands and `QUILLMAR_TOOL CMD --help` for
each, and writes OUTPUT_DIR/quillmar-tool.1 and OUTPUT_DIR/quillmar-tool (the completion,
named after the command as bash-completion looks it up). The help texts have one layout:
a usage line, paragraphs, "options:" and "exit status:" with rows of NAME, two or more
spaces and a description.
"""
import os
import re
import subprocess
import sys

# Option values that name files or folders, and what the completion offers for them.
VALUE_KINDS = {"DIR": "dir", "FILE|DIR": "file", "FILE": "file", "SHEET.png": "file", "OUT.png": "file",
               "PATH": "file"}
# Operands in usage lines, and the files the completion offers for them.
OPERAND_KINDS = [("IMAGE", "image"), ("PLAYLIST", "playlist"), ("FILE", "file")]


def help_of(tool, *args):
    return subprocess.run([tool, *args], check=True, capture_output=True, text=True).stdout


def parse(text):
    lines = text.split("\n")
    usage = lines[0][len("usage: quillmar-tool "):]
    sections = {"": []}
    current = ""
    for line in lines[2:]:
        if line in ("options:", "exit status:"):
            current = line[:-1]
            sections[current] = []
        else:
            sections[current].append(line)
    paragraphs = [" ".join(p.split("\n")) for p in "\n".join(sections[""]).strip().split("\n\n")]

    def rows(name):
        out = []
        for line in sections.get(name, []):
            if line.strip():
                left, right = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                out.append((left, right))
        return out
    return {"usage": usage, "paragraphs": paragraphs, "options": rows("options"), "exits": rows("exit status")}


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return ("\\&" + text) if text.startswith((".", "'")) else text


def man_page(commands, version):
    out = [f'.TH QUILLMAR-TOOL 1 "" "quillmar {version}" "User Commands"', ".nh", ".ad l",
           ".SH NAME", "quillmar-tool \\- list, extract and decode C64 disk images; play Quillmar playlists",
           ".SH SYNOPSIS"]
    for name, c in commands:
        out += [".B quillmar-tool", roff(c["usage"]), ".br"]
    out += [".B quillmar-tool", "\\fICMD\\fR \\-\\-help", ".br", ".B quillmar-tool", "\\-\\-version",
            ".SH DESCRIPTION",
            "The command-line companion of",
            ".BR quillmar (1)",
            "shows what the desktop program sees, and reports errors where the desktop program stays quiet.",
            "Images are D64 (35 or 40 tracks), D71 or D81 files, with or without error bytes, or G64 and G71 files;",
            "they are only read.",
            ".PP",
            "Errors go to standard error as \\(lqquillmar\\-tool: MESSAGE\\(rq.",
            ".SH COMMANDS"]
    for name, c in commands:
        out += [".SS " + roff(name), ".B quillmar-tool", roff(c["usage"]), ".PP"]
        for i, p in enumerate(c["paragraphs"]):
            if i:
                out.append(".PP")
            out.append(roff(p))
        for left, right in c["options"]:
            if left == "--help":
                continue
            option, _, value = left.partition(" ")
            out += [".TP", "\\fB" + roff(option) + "\\fR" + (" \\fI" + roff(value) + "\\fR" if value else ""),
                    roff(right)]
        out += [".PP", "Exit status:", ".PD 0"]
        for status, text in c["exits"]:
            out += [".TP", ".B " + roff(status), roff(text)]
        out.append(".PD")
    out += [".SH OPTIONS", ".TP", ".B \\-\\-help", "After a command: its usage, options and exit statuses.",
            ".TP", ".B \\-\\-version", "The version, and the git revision of a build from a checkout.",
            ".SH FILES", ".TP", ".I ~/.config/quillmar/quillmar.conf",
            "The desktop program's settings; play reads the emulator path (VicePath) from it.",
            ".TP", ".I /etc/xdg/quillmar/quillmar.conf",
            "A machine-wide emulator path, used when the user has none.",
            ".SH SEE ALSO", ".BR quillmar (1)"]
    return "\n".join(out) + "\n"


def completion(commands):
    names = " ".join(name for name, _ in commands)
    cases = []
    for name, c in commands:
        options = [left.partition(" ")[0] for left, _ in c["options"]]
        values = {left.partition(" ")[0]: VALUE_KINDS.get(left.partition(" ")[2], "none")
                  for left, _ in c["options"] if " " in left}
        operand = next((kind for word, kind in OPERAND_KINDS if re.search(r"\b" + word + r"\b", c["usage"])), "none")
        value_cases = "".join(f"            {opt}) _quillmar_tool_offer {kind}; return ;;\n"
                              for opt, kind in values.items())
        cases.append(f"        {name})\n"
                     f"            case $prev in\n{value_cases}"
                     f"            esac\n"
                     f"            options=\"{' '.join(options)}\"\n"
                     f"            operand={operand}\n"
                     f"            ;;\n")
    return f"""# bash completion for quillmar-tool; written by make_tool_docs.py from the tool's help.

_quillmar_tool_offer() {{
    local IFS=$'\\n'
    case $1 in
        dir) COMPREPLY=($(compgen -d -- "$cur")) ;;
        file) COMPREPLY=($(compgen -f -- "$cur")) ;;
        image) COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[dD]64' -- "$cur")
                          $(compgen -f -X '!*.[dD]71' -- "$cur") $(compgen -f -X '!*.[dD]81' -- "$cur")) ;;
        playlist) COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[pP][lL][yY]' -- "$cur")) ;;
        *) COMPREPLY=() ;;
    esac
    [[ $1 == none ]] || compopt -o filenames 2>/dev/null
}}

_quillmar_tool() {{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}}
    local options="" operand=none
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "{names} --help --version" -- "$cur"))
        return
    fi
    case ${{COMP_WORDS[1]}} in
{''.join(cases)}        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _quillmar_tool_offer $operand
    fi
}}

complete -F _quillmar_tool quillmar-tool
"""


def main():
    tool, version, out_dir = sys.argv[1:4]
    overview = help_of(tool, "--help").splitlines()[1:]
    names = [l.split()[1] for l in overview if not l.split()[1].startswith(("CMD", "--"))]
    commands = [(n, parse(help_of(tool, n, "--help"))) for n in names]
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "quillmar-tool.1"), "w", encoding="utf-8") as f:
        f.write(man_page(commands, version))
    with open(os.path.join(out_dir, "quillmar-tool"), "w", encoding="utf-8") as f:
        f.write(completion(commands))


if __name__ == "__main__":
    main()
