"""The checks' shared tally: prints each check as it is made."""


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what):
        print(('ok   ' if ok else 'FAIL ') + what)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok
