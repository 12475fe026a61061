// String operations and the standard string routines.
var
  S, T: String;
  C: Char;
  I: Integer;
begin
  S := 'Hello';
  T := S + ', ' + 'world';
  WriteLn(T);                                  // expect: Hello, world
  WriteLn(IntToStr(Length(T)));                // expect: 12
  WriteLn(T[1] + T[12]);                       // expect: Hd
  T[1] := 'J';
  WriteLn(T);                                  // expect: Jello, world
  WriteLn('it''s' + #33);                      // expect: it's!
  WriteLn('a'#66'c');                          // expect: aBc
  WriteLn(Copy('abcdef', 2, 3));               // expect: bcd
  WriteLn(Copy('abcdef', 0, 3));               // expect: abc
  WriteLn(Copy('abcdef', 5, 100));             // expect: ef
  WriteLn('[' + Copy('abcdef', 7, 1) + ']');   // expect: []
  WriteLn(IntToStr(Pos('cd', 'abcdcd')));      // expect: 3
  WriteLn(IntToStr(Pos('x', 'abc')));          // expect: 0
  WriteLn(IntToStr(Pos('', 'abc')));           // expect: 0
  S := 'abcdef';
  Delete(S, 2, 2);
  WriteLn(S);                                  // expect: adef
  Delete(S, 0, 2);
  WriteLn(S);                                  // expect: adef
  Delete(S, 3, 100);
  WriteLn(S);                                  // expect: ad
  Insert('XY', S, 2);
  WriteLn(S);                                  // expect: aXYd
  Insert('<', S, 0);
  Insert('>', S, 100);
  WriteLn(S);                                  // expect: <aXYd>
  SetLength(S, 3);
  WriteLn(S);                                  // expect: <aX
  WriteLn(UpperCase('MiXed 1a') + LowerCase('MiXed 1A')); // expect: MIXED 1Amixed 1a
  WriteLn(StringOfChar('-', 5) + '|');         // expect: -----|
  WriteLn('[' + StringOfChar('-', -2) + ']');  // expect: []
  WriteLn(IntToStr(StrToInt('123') + StrToInt('-23')));   // expect: 100
  WriteLn(IntToStr(StrToInt(' 42')));          // expect: 42
  WriteLn(IntToStr(StrToInt('$1F')));          // expect: 31
  WriteLn(IntToStr(StrToIntDef('12x', -1)));   // expect: -1
  WriteLn(IntToStr(StrToIntDef('', 7)));       // expect: 7
  if 'abc' < 'abd' then WriteLn('lt');         // expect: lt
  if 'ab' < 'abc' then WriteLn('prefix');      // expect: prefix
  if 'B' > 'a' then WriteLn('no') else WriteLn('case'); // expect: case
  C := 'q';
  S := C;
  S := S + C + 'r';
  WriteLn(S);                                  // expect: qqr
  if C = 'q' then WriteLn('char eq');          // expect: char eq
  S := '';
  for I := 1 to 5 do
    S := S + IntToStr(I);
  WriteLn(S);                                  // expect: 12345
  S := S + S;
  WriteLn(S);                                  // expect: 1234512345
  T := 'x';
  T := T + T + T;
  WriteLn(T);                                  // expect: xxx
  T := 'a' + T;
  WriteLn(T);                                  // expect: axxx
  T := T + '!' + T;
  WriteLn(T);                                  // expect: axxx!axxx
end.
