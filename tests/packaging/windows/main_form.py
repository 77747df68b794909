"""The main form as the tests expect it (tests/support/main_form.json), and a
check of a form description's text against it: the description that a
Windows build carries must give the window the settings and the controls that
the tests expect, whatever the program's own file says."""
import json
import os
import re

MAIN_FORM_JSON = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support', 'main_form.json')

def load():
    with open(MAIN_FORM_JSON, encoding='utf-8') as source:
        return json.load(source)


class MissingFact(Exception):
    """A control whose kind has no entry in the picture's kinds, or whose
    entry lacks a fact a check asks for."""


def kind_fact(picture, control, *fact):
    """The fact `fact` (a path of keys) the picture's kinds give the kind of
    `control`; raises MissingFact naming the control, its kind and the fact."""
    kind = control['kind']
    value = picture.get('kinds', {}).get(kind)
    if value is None:
        raise MissingFact("the main form's control %s is of kind %s, which has no entry in kinds (%s)" %
                          (control['name'], kind, MAIN_FORM_JSON))
    for key in fact:
        if not isinstance(value, dict) or key not in value:
            raise MissingFact("the main form's control %s is of kind %s, whose entry in kinds has no %s (%s)" %
                              (control['name'], kind, '.'.join(fact), MAIN_FORM_JSON))
        value = value[key]
    return value


def value_of(text):
    """One property's value as written: a number, a quoted text, a name, or a
    set of names in brackets (as a list)."""
    text = text.strip()
    if text.startswith('['):
        return [item.strip() for item in text.strip('[]').split(',') if item.strip()]
    if re.fullmatch(r'-?\d+', text):
        return int(text)
    if text.startswith("'") or text.startswith('#'):
        pieces = []
        for piece in re.findall(r"'((?:[^']|'')*)'|#(\d+)", text):
            pieces.append(piece[0].replace("''", "'") if piece[1] == '' else chr(int(piece[1])))
        return ''.join(pieces)
    return text


def parse(description):
    """{'name', 'className', 'properties', 'children'} of the outermost object."""
    stack, root = [], None
    for line in description.splitlines():
        stripped = line.strip()
        header = re.fullmatch(r'object\s+(\w+)\s*:\s*(\w+)', stripped)
        if header:
            node = {'name': header.group(1), 'className': header.group(2), 'properties': {}, 'children': []}
            if stack:
                stack[-1]['children'].append(node)
            else:
                root = node
            stack.append(node)
        elif stripped == 'end':
            stack.pop()
        elif '=' in stripped and stack:
            name, value = stripped.split('=', 1)
            stack[-1]['properties'][name.strip()] = value_of(value)
    return root


def check(report, description, where):
    """Checks the form description `description` (text) against the tests'
    picture of the main form; `where` names it in the report."""
    expected = load()
    try:
        form = parse(description)
    except (IndexError, ValueError) as error:
        report.check(False, '%s can be read (%s)' % (where, error))
        return
    if not report.check(form is not None, '%s describes a form' % where):
        return
    want = expected['form']
    props = form['properties']
    settings = [
        ('name', form['name'], want['name']),
        ('class', form['className'], want['className']),
        ('Caption', props.get('Caption'), want['caption']),
        ('Left', props.get('Left'), want['left']),
        ('Top', props.get('Top'), want['top']),
        ('ClientWidth', props.get('ClientWidth'), want['clientWidth']),
        ('ClientHeight', props.get('ClientHeight'), want['clientHeight']),
        ('Color', props.get('Color'), want['color']),
        ('Font.Name', props.get('Font.Name'), want['font']['name']),
        ('Font.Height', props.get('Font.Height'), want['font']['height']),
        ('Font.Charset', props.get('Font.Charset'), want['font']['charset']),
        ('Font.Color', props.get('Font.Color'), want['font']['color']),
        ('Font.Style', props.get('Font.Style'), want['font']['style']),
        ('PixelsPerInch', props.get('PixelsPerInch'), want['pixelsPerInch']),
        ('TextHeight', props.get('TextHeight'), want['textHeight']),
    ]
    wrong = ['%s %r, not %r' % (name, found, wanted) for name, found, wanted in settings if found != wanted]
    report.check(not wrong, '%s gives the window its settings%s' % (where, ' (%s)' % '; '.join(wrong) if wrong else ''))

    children = sorted(form['children'], key=lambda child: child['properties'].get('TabOrder', 0))
    names = [child['name'] for child in children]
    wanted_names = [control['name'] for control in expected['controls']]
    if not report.check(names == wanted_names, '%s holds the controls %s in tab order (%s)' %
                        (where, ', '.join(wanted_names), ', '.join(names))):
        return
    for tab_order, (child, control) in enumerate(zip(children, expected['controls'])):
        try:
            # What the Windows file checks compare beyond what every control has:
            # pairs of the description's property and the control's field.
            compared = kind_fact(expected, control, 'description')
            class_name = kind_fact(expected, control, 'className')
        except MissingFact as missing:
            report.check(False, '  %s' % missing)
            continue
        props = child['properties']
        fields = [
            ('class', child['className'], control['className']),
            ('class of its kind', child['className'], class_name),
            ('Left', props.get('Left'), control['left']),
            ('Top', props.get('Top'), control['top']),
            ('Width', props.get('Width'), control['width']),
            ('Height', props.get('Height'), control['height']),
            ('Anchors', sorted(props.get('Anchors', ['akLeft', 'akTop'])), sorted(control['anchors'])),
            ('TabOrder', props.get('TabOrder'), tab_order),
        ] + [(name, props.get(name), control[key]) for name, key in compared]
        wrong = ['%s %r, not %r' % (name, found, wanted) for name, found, wanted in fields if found != wanted]
        report.check(not wrong, '  %s as expected%s' % (control['name'], ' (%s)' % '; '.join(wrong) if wrong else ''))
