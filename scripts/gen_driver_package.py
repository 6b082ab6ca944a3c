#!/usr/bin/env python3
"""Builds the driver package folder: QELT.INF and every file it names, copied beside it.

Usage: gen_driver_package.py OUTDIR PACKAGEDIR [--driver-file NAME] [--data-file NAME]

Everything comes from the driver data in OUTDIR (the build's output folder):
- the models are the driver sections of QELT.DAT (every section with a DefaultFile);
- per model, the shared data files of QELT.DAT's [Common], the model's DefaultFile and
  CustomFile, the capability and version files (QELT.CAP, and the version file QELT.DAT names),
  the files the model's capability section names (job-information, user-authentication and
  support modules, colour-matching file), the language modules matching QELT.DAT's StringResDLL
  and DialogResDLL patterns, and the help files matching its "Help File" pattern;
- DriverVer is the version file's [Version] DriverVer.

A model or file that cannot be put into a valid INF fails the build with the model and the
reason: no package is written with a missing file or a line Windows would misread.
"""
import argparse
import configparser
import glob
import os
import re
import shutil
import sys

PRINTER_CLASS_GUID = "{4D36E979-E325-11CE-BFC1-08002BE10318}"
PROVIDER = "Varnelco"
MANUFACTURER = "Varnelco"
CAPABILITY_FILE = "QELT.CAP"
INDEX_FILE = "QELT.DAT"
# Directory id of the printer-driver directory in printer INFs.
PRINTER_DRIVER_DIRID = 66000
# Longest line Windows' INF parser takes.
MAX_LINE = 4096
# Longest printer-driver name the spooler keeps.
MAX_DRIVER_NAME = 63
# Sections of QELT.DAT that describe no model.
NON_MODEL_SECTIONS = {"version", "common", "general"}


class PackageError(Exception):
    pass


def read_ini(path):
    parser = configparser.RawConfigParser(strict=False, interpolation=None, comment_prefixes=(";",),
                                          inline_comment_prefixes=None, delimiters=("=",))
    parser.optionxform = str
    try:
        with open(path, encoding="utf-8-sig", errors="strict") as f:
            parser.read_file(f)
    except (OSError, UnicodeDecodeError, configparser.Error) as e:
        raise PackageError("%s: cannot be read (%s)" % (os.path.basename(path), e))
    return parser


def section_ci(parser, name):
    """The section named `name` in any letter case, or None (profile lookups ignore case)."""
    for section in parser.sections():
        if section.lower() == name.lower():
            return parser[section]
    return None


def value_ci(section, key, default=""):
    if section is None:
        return default
    for k, v in section.items():
        if k.lower() == key.lower():
            return v.strip()
    return default


def unquote(text):
    text = text.strip()
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return text[1:-1]
    return text


def looks_like_file(value):
    return re.fullmatch(r"[A-Za-z0-9_\-]{1,64}\.[A-Za-z0-9]{1,3}", value) is not None


def check_inf_text(model, what, text):
    """A text put between quotes on an INF line: no quote, no percent sign (string
    substitution), no control characters."""
    if not text:
        raise PackageError("model %s: %s is empty" % (model, what))
    for ch in text:
        if ch in '"%' or ord(ch) < 0x20 or ord(ch) == 0x7F:
            raise PackageError("model %s: %s %r holds a character an INF line cannot carry (%r)"
                               % (model, what, text, ch))


def pattern_files(outdir, pattern):
    """Files of outdir matching a name pattern whose %s stands for a three-letter language."""
    if "%s" not in pattern:
        return [pattern] if os.path.isfile(os.path.join(outdir, pattern)) else []
    regex = re.compile("^" + re.escape(pattern).replace("%s", "[A-Za-z]{3}") + "$", re.IGNORECASE)
    return sorted(name for name in os.listdir(outdir) if regex.match(name) and os.path.isfile(os.path.join(outdir, name)))


class Model:
    def __init__(self, name, section_id, files):
        self.name = name  # driver name: the display name in the models section
        self.section_id = section_id  # install section name and hardware id stem
        self.files = files  # dependent files, in a stable order


def read_models(outdir, role_files):
    index = read_ini(os.path.join(outdir, INDEX_FILE))
    general = section_ci(index, "General")
    common = section_ci(index, "Common")
    cap_path = os.path.join(outdir, CAPABILITY_FILE)
    cap = read_ini(cap_path) if os.path.isfile(cap_path) else None
    cap_map = section_ci(cap, "Capability") if cap else None

    shared = [INDEX_FILE]
    for key in ("InitDataFile1", "InitDataFile2", "InitDataFile3"):
        name = value_ci(common, key)
        if name:
            shared.append(name)
    if cap:
        shared.append(CAPABILITY_FILE)
    version = value_ci(general, "VersionINFFile")
    if version and os.path.isfile(os.path.join(outdir, version)):
        shared.append(version)
    languages = []
    for key in ("StringResDLL", "DialogResDLL"):
        pattern = value_ci(general, key)
        if pattern:
            # A module with a role of its own (the rendering module QELTREND.DLL fits the
            # dialog pattern) is no language module.
            languages += [f for f in pattern_files(outdir, pattern) if f.upper() not in role_files]
    help_files = pattern_files(outdir, value_ci(general, "Help File")) if value_ci(general, "Help File") else []

    models = []
    seen = set()
    for section in index.sections():
        if section.lower() in NON_MODEL_SECTIONS:
            continue
        body = index[section]
        default_file = value_ci(body, "DefaultFile")
        if not default_file:
            continue
        name = section.strip()
        check_inf_text(section, "the display name", name)
        if len(name) > MAX_DRIVER_NAME:
            raise PackageError("model %s: the display name is longer than %d characters" % (name, MAX_DRIVER_NAME))
        if name.lower() in seen:
            raise PackageError("model %s: listed twice in %s" % (name, INDEX_FILE))
        seen.add(name.lower())
        files = [f for f in shared if f.upper() not in role_files]
        # A model may have a version file of its own (its section's VersionINFFile): it takes
        # the place of the family's, so that the model's driver has one version file.
        own_version = value_ci(body, "VersionINFFile")
        if own_version:
            files = [own_version if version and f.upper() == version.upper() else f for f in files]
            if own_version not in files:
                files.append(own_version)
        files.append(default_file)
        custom_file = value_ci(body, "CustomFile")
        if custom_file:
            files.append(custom_file)
        # The colour profiles the model's description files name (CustomFile first).
        for description in (custom_file, default_file):
            path = os.path.join(outdir, description) if description else ""
            if path and os.path.isfile(path):
                profiles = section_ci(read_ini(path), "COLORMATCHING_FILE") or {}
                files += [unquote(v) for v in profiles.values() if looks_like_file(unquote(v))]
        cap_section_name = value_ci(cap_map, name)
        section_id = re.sub(r"[^A-Za-z0-9_]", "", cap_section_name or name.replace(" ", "_"))
        if cap_section_name:
            described = section_ci(cap, cap_section_name)
            if described is None:
                raise PackageError("model %s: %s names section [%s], which it lacks"
                                   % (name, CAPABILITY_FILE, cap_section_name))
            for key, value in described.items():
                value = unquote(value)
                if looks_like_file(value):
                    files.append(value)
        files += languages
        files += help_files
        unique = []
        for f in files:
            if f.upper() not in (u.upper() for u in unique):
                unique.append(f)
        for f in unique:
            if not looks_like_file(f):
                raise PackageError("model %s: file name %r cannot be carried by an INF line" % (name, f))
            if not os.path.isfile(os.path.join(outdir, f)):
                raise PackageError("model %s: names %s, which does not exist in %s" % (name, f, outdir))
        if not section_id:
            raise PackageError("model %s: no install section name can be made from it" % name)
        models.append(Model(name, section_id, unique))
    if not models:
        raise PackageError("%s lists no model" % INDEX_FILE)
    ids = [m.section_id.upper() for m in models]
    if len(set(ids)) != len(ids):
        raise PackageError("two models share one install section name: %s" % ", ".join(ids))
    return models, help_files


def driver_version(outdir):
    index = read_ini(os.path.join(outdir, INDEX_FILE))
    version_file = value_ci(section_ci(index, "General"), "VersionINFFile")
    path = os.path.join(outdir, version_file) if version_file else ""
    if not version_file or not os.path.isfile(path):
        raise PackageError("no version file: DriverVer cannot be given")
    text = value_ci(section_ci(read_ini(path), "Version"), "DriverVer")
    if not re.fullmatch(r"\d{2}/\d{2}/\d{4},\d+(\.\d+){0,3}", text):
        raise PackageError("%s: DriverVer %r is not \"mm/dd/yyyy,w.x.y.z\"" % (version_file, text))
    return text


def inf_text(models, help_files, config_file, driver_file, data_file, driver_ver):
    lines = [
        "; QELT.INF: driver package of the Varnelco QELT family of PCL5e laser printers.",
        "; Generated by the build from QELT.DAT and the driver data; do not edit.",
        "; %s stands in for the rendering module, which is not part of this package's sources."
        % driver_file,
        "",
        "[Version]",
        'Signature="$Windows NT$"',
        "Class=Printer",
        "ClassGUID=%s" % PRINTER_CLASS_GUID,
        "Provider=%Provider%",
        "DriverVer=%s" % driver_ver,
        "",
        "[Manufacturer]",
        "%Manufacturer%=Varnelco,NTamd64",
        "",
        "[Varnelco.NTamd64]",
    ]
    for m in models:
        lines.append('"%s" = %s, QELT_%s' % (m.name, m.section_id, m.section_id))
    lines.append("")
    for m in models:
        lines += [
            "[%s]" % m.section_id,
            "CopyFiles=%s_Files" % m.section_id,
            "DriverFile=%s" % driver_file,
            "ConfigFile=%s" % config_file,
            "DataFile=%s" % data_file,
        ]
        if help_files:
            lines.append("HelpFile=%s" % help_files[0])
        lines += ["", "[%s_Files]" % m.section_id, driver_file, config_file, data_file]
        lines += m.files
        lines.append("")
    every = []
    for name in [driver_file, config_file, data_file] + [f for m in models for f in m.files]:
        if name.upper() not in (e.upper() for e in every):
            every.append(name)
    lines += ["[DestinationDirs]", "DefaultDestDir=%d" % PRINTER_DRIVER_DIRID, "",
              "[SourceDisksNames.amd64]", '1=%Disk1%,,,', "",
              "[SourceDisksFiles.amd64]"]
    lines += ["%s=1" % name for name in every]
    lines += ["", "[Strings]",
              'Provider="%s"' % PROVIDER,
              'Manufacturer="%s"' % MANUFACTURER,
              'Disk1="Varnelco QELT driver package"', ""]
    for line in lines:
        if len(line) > MAX_LINE:
            raise PackageError("a line of %d characters: more than an INF line holds" % len(line))
    return "\r\n".join(lines), every


def build_package(outdir, package_dir, driver_file, data_file):
    index = read_ini(os.path.join(outdir, INDEX_FILE))
    config_file = value_ci(section_ci(index, "General"), "UsermodeDriverName", "QELT_UI.DLL")
    models, help_files = read_models(outdir, {driver_file.upper(), config_file.upper(), data_file.upper()})
    for role, name in (("driver file", driver_file), ("configuration file", config_file), ("data file", data_file)):
        if not os.path.isfile(os.path.join(outdir, name)):
            raise PackageError("the %s %s does not exist in %s" % (role, name, outdir))
    text, files = inf_text(models, help_files, config_file, driver_file, data_file, driver_version(outdir))
    os.makedirs(package_dir, exist_ok=True)
    # Nothing stale: a file a model no longer names leaves the package.
    wanted = {f.upper() for f in files} | {"QELT.INF"}
    for old in os.listdir(package_dir):
        if old.upper() not in wanted and os.path.isfile(os.path.join(package_dir, old)):
            os.remove(os.path.join(package_dir, old))
    for name in files:
        source, target = os.path.join(outdir, name), os.path.join(package_dir, name)
        if not os.path.exists(target) or os.path.getmtime(target) < os.path.getmtime(source) \
                or os.path.getsize(target) != os.path.getsize(source):
            shutil.copy2(source, target)
    inf_path = os.path.join(package_dir, "QELT.INF")
    # Plain ASCII where it suffices; otherwise UTF-16 with its byte-order mark, which the INF
    # parser recognises.
    data = text.encode("ascii") if text.isascii() else ("\ufeff" + text).encode("utf-16-le")
    old = b""
    if os.path.exists(inf_path):
        with open(inf_path, "rb") as f:
            old = f.read()
    if old != data:
        with open(inf_path, "wb") as f:
            f.write(data)
    return models


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("package_dir")
    ap.add_argument("--driver-file", default="QELTREND.DLL")
    ap.add_argument("--data-file", default="QELT_F01.DLL")
    args = ap.parse_args(argv)
    try:
        models = build_package(args.outdir, args.package_dir, args.driver_file, args.data_file)
    except PackageError as e:
        print("gen_driver_package: %s" % e, file=sys.stderr)
        return 1
    print("gen_driver_package: %d models in %s" % (len(models), os.path.join(args.package_dir, "QELT.INF")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
