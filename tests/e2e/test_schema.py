"""The published JSON Schema of a description (docs/description.schema.json): the sample passes
it, and so does every description the other end-to-end tests build (cwtest.cwbuild checks each one
cwbuild accepts); a misspelt field, flag or value name is rejected where an editor would mark it,
while readable value names pass in any letter case, as cwbuild reads them; the defaults it shows
are values of their fields."""

import json

import cwtest
from cwtest import schema_problems

SAMPLE = json.loads((cwtest.SOURCE_DIR / "examples" / "sample" / "sample.json").read_text())


def test_the_sample_passes_the_schema_and_names_it():
    assert schema_problems(SAMPLE) == []
    assert SAMPLE["$schema"] == "../../docs/description.schema.json"


def test_misspelt_names_and_wrong_values_are_rejected_at_their_place():
    cases = [
        ({"Setup": {"ProductName": "T", "DefaultInstalDir": "{pf}\\T"}}, "Setup"),
        ({"Setup": {"ProductName": "T"}, "Files": [{"Source": "a", "TargetNme": "{app}\\a"}]}, "Files/0"),
        ({"Setup": {"ProductName": "T", "Options": ["hfUninstalable"]}}, "Setup/Options/0"),
        ({"Setup": {"ProductName": "T"}, "Registry": [{"RootKey": "HKLMX", "Subkey": "S"}]}, "Registry/0/RootKey"),
        ({"Setup": {"ProductName": "T", "QuietLevel": 300}}, "Setup/QuietLevel"),
        ({"Setup": {"ProductName": "T"}, "Messages": {"msgButtonNxt": "Go"}}, "Messages"),
        ({"Setup": {"ProductName": "T"}, "Output": {"SliceSize": 3}}, "Output/SliceSize"),
        ({"Setup": {"ProductName": "T"}, "Files": [{"Source": "a/*", "DestDir": "{app}", "Recurse": "yes"}]},
         "Files/0/Recurse"),
        ({"Setup": {"ProductName": "T", "BackgroundColor1": "#12345"}}, "Setup/BackgroundColor1"),
        ({"Setups": {"ProductName": "T"}}, ""),
    ]
    for description, place in cases:
        problems = schema_problems(description)
        assert problems and all(p.startswith(place + ":") for p in problems), (description, problems)


def test_readable_names_pass_in_any_letter_case():
    description = {
        "Setup": {"ProductName": "T", "QuietLevel": "VerySilent", "MinVersion": {"WinNTPart": "5.1"}},
        "Files": [{"Source": "a.txt", "TargetName": "{app}\\a.txt", "ReplaceMode": "OnlyIfMissing",
                   "Attributes": ["ReadOnly", "hidden"]}],
        "Registry": [{"RootKey": "hkey_local_machine", "Subkey": "S", "Typ": "DWORD", "ValueData": "0x1F"}],
    }
    assert schema_problems(description) == []


def test_every_default_the_schema_shows_passes_its_own_field():
    import jsonschema
    schema = json.loads((cwtest.SOURCE_DIR / "docs" / "description.schema.json").read_text())
    checked = 0

    def visit(node):
        nonlocal checked
        if isinstance(node, dict):
            if "default" in node:
                jsonschema.Draft7Validator(node).validate(node["default"])
                checked += 1
            for value in node.values():
                visit(value)
        elif isinstance(node, list):
            for value in node:
                visit(value)

    visit(schema)
    assert checked > 100
