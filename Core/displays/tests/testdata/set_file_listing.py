#!/usr/bin/env python3
"""Independent reader of a display-set file: prints what it holds, one line
per fact, in document order, so the tests compare with the format's rules
rather than with the program's own reader.

  general <Version> <Number_of_Displays> <Description>|<TemplateDb>|<UserName>
  display <n> <Name>|<Title>|<Active>|<State>|<L>,<T>,<R>,<B>

Element names are checked: no blank may appear in any of them (blanks of
value and group names are stored as underscores)."""
import sys
import xml.etree.ElementTree as ET


def text(node, name):
    child = node.find(name)
    return "" if child is None or child.text is None else child.text


def main(path):
    root = ET.parse(path).getroot()
    for element in root.iter():
        if " " in element.tag:
            print("bad-element-name", element.tag)
    general = root.find(".//General")
    print("general", text(general, "Version"), text(general, "Number_of_Displays"),
          "|".join(text(general, n) for n in ("Description", "TemplateDb", "UserName")))
    displays = root.find("./Displays/Displays")
    if displays is None:
        return
    for group in displays:
        if not group.tag.startswith("Display_"):
            print("bad-group", group.tag)
            continue
        rect = ",".join(text(group, "Position" + s) for s in ("Left", "Top", "Right", "Bottom"))
        print("display", group.tag[len("Display_"):],
              "|".join([text(group, "Name"), text(group, "Title"), text(group, "Active"),
                        text(group, "State"), rect]))


if __name__ == "__main__":
    main(sys.argv[1])
