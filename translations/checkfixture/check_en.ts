<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>check</name>
    <message>
        <source>первый «[» текст</source>
        <translation>first «[» text</translation>
    </message>
    <message>
        <source>второй текст</source>
        <translation>second text</translation>
    </message>
</context>
</TS>
