#!/usr/bin/env python3
"""Reads a layout file written by the tests with xml.etree and checks the
values the test wrote (the tests' ProfileLayout)."""
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "settings"
general = root.find("ASCII_Format/General")
assert general.find("Version").text == "20070726"
assert general.find("Number_of_Layouts").text == "1"
layout = root.find("ASCII_Format/Layout_0")
assert layout.find("Description").text == 'Probe <A> & "B"'
assert layout.find("Read_Only").text == "No"
assert int(layout.find("Separation").text) == 9
assert int(layout.find("Start_Row").text) == 1
assert int(layout.find("Number_Of_Categories").text) == 3
assert layout.find("Category_0") is None
assert layout.find("Category_2/Description").text == "Velocity"
field = layout.find("Field_0")
assert [c.tag for c in field] == ["ID", "Format_Type", "Format_String", "Start", "End", "Length", "Category",
                                  "Scale_Factor"]
assert float(field.find("Scale_Factor").text) == 0.1
assert layout.find("Field_1/Format_String").text == "\u00fc"
print("ok")
