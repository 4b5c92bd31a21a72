#!/usr/bin/env python3
"""Independent reading of a test installation's driver catalogues.

Checks the fixtures with jsonschema (every schema is a valid draft-07 schema,
every driver object has the JSON types its schemas give), then merges the
line catalogue of the installation folder and the JSON catalogue of its
"Drivers" folder by the catalogue's rules (JSON file first, first object of an
id wins) and prints, per driver id, the values the catalogue must answer."""
import copy
import glob
import json
import os
import re
import sys

import jsonschema


def strip_enums(node):
    """The schema without its enumerations: what is left checks JSON types."""
    if isinstance(node, dict):
        return {k: strip_enums(v) for k, v in node.items() if k not in ('enum', 'enum_values')}
    if isinstance(node, list):
        return [strip_enums(v) for v in node]
    return node


def enumeration(schema, path):
    node = schema
    for part in path.split('/'):
        if isinstance(node, dict) and 'items' in node:
            node = node['items']
        found = None
        for container in ('properties', 'definitions'):
            if isinstance(node.get(container), dict) and part in node[container]:
                found = node[container][part]
                break
        if found is None:
            return None
        node = found
    if isinstance(node, dict) and 'items' in node:
        node = node['items']
    if not isinstance(node, dict) or 'enum' not in node:
        return None
    names = node['enum']
    values = node.get('enum_values', list(range(len(names))))
    return dict(zip(names, values))


def lookup(schemas, key, name, default):
    if not isinstance(name, str):
        return default
    for schema in schemas:
        table = enumeration(schema, key)
        if table and name in table:
            return table[name]
    return default


def json_entry(obj, schemas):
    exe = obj.get('executable', '')
    for arg in obj.get('executable_arguments', []):
        exe += ' ' + arg
    units = None
    if 'supported_depth_units' in obj:
        units = sorted({lookup(schemas, 'supported_depth_units', n, None) for n in obj['supported_depth_units']} -
                       {None})
    channels = None
    if 'channel_configuration' in obj:
        channels = []
        for c in obj['channel_configuration']:
            channels.append([lookup(schemas, 'channel_configuration/orientation', c.get('orientation'), 0),
                             int(c.get('slot_id', 0)), c.get('beams', 1), c.get('frequency', 100),
                             c.get('horizontal_beam_width', 1.0), c.get('vertical_beam_width', 40.0),
                             c.get('vertical_tilt_angle', 10.0)])
    return {
        'description': obj.get('description', ''),
        'executable': exe,
        'driver_type': lookup(schemas, 'driver_type', obj.get('driver_type'), 3),
        'deprecation_status': lookup(schemas, 'deprecation_status', obj.get('deprecation_status'), 0),
        'winsocket_switch': lookup(schemas, 'winsocket_switch', obj.get('winsocket_switch'), 0),
        'baud_rate': lookup(schemas, 'baud_rate', obj.get('baud_rate'), None),
        'head': lookup(schemas, 'head', obj.get('head'), 0),
        'sd_type': lookup(schemas, 'sd_type', obj.get('sd_type'), 1),
        'supported_depth_units': units,
        'channels': channels,
        'slot_values': None,
    }


def atoi(text):
    m = re.match(r'\s*([+-]?\d+)', text)
    return int(m.group(1)) if m else 0


def legacy_entry(line):
    fields = [f.strip(' ') for f in line.split(',')]
    fields += [''] * (9 - len(fields))
    flags = fields[3]

    def flag(p):
        return int(flags[p], 16) if p < len(flags) and flags[p] in '0123456789abcdefABCDEF' else 0
    values = re.findall(r'\[([^\]]*)\]', fields[6])
    return {
        'description': fields[1].replace('\xb8', ','),
        'executable': fields[2],
        'driver_type': atoi(fields[5]),
        'deprecation_status': flag(22),
        'winsocket_switch': flag(1),
        'baud_rate': None,
        'head': flag(8),
        'sd_type': None,
        'supported_depth_units': None,
        'channels': None,
        'slot_values': values or None,
        'beams': atoi(flags[11:16]) if len(flags) > 11 else 0,
    }


def main(install):
    schemas = []
    for path in sorted(glob.glob(os.path.join(install, 'Drivers', 'Schema', '*.json'))):
        with open(path, encoding='utf-8') as f:
            schema = json.load(f)
        jsonschema.Draft7Validator.check_schema(schema)
        schemas.append(schema)
    with open(os.path.join(install, 'Drivers', 'drivers.io.json'), encoding='utf-8') as f:
        catalogue = json.load(f)
    for driver in catalogue['drivers']:
        for schema in schemas:
            jsonschema.validate(driver, strip_enums(copy.deepcopy(schema)))

    merged = {}
    for driver in catalogue['drivers']:
        if driver.get('do_not_use') is True:
            continue
        merged.setdefault(driver.get('id', -1), json_entry(driver, schemas))
    with open(os.path.join(install, 'drivers.io'), encoding='cp1252', newline='') as f:
        for line in f.read().split('\n'):
            line = line.rstrip('\r')
            if (len(line) > 1 and line.startswith('//')) or not line.strip():
                continue
            merged.setdefault(atoi(line.split(',')[0]), legacy_entry(line))
    json.dump({str(k): v for k, v in merged.items()}, sys.stdout, ensure_ascii=False, sort_keys=True)


if __name__ == '__main__':
    main(sys.argv[1])
